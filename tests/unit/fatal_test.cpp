/*
 * Pins the console text and exit code of fatal_error, then the fixed answers of a few DOS-style
 * calls. expect_exit runs a call that ends the program and hands back its exit code, while
 * ExitTrap collects the output, so one test can provoke several fatal errors in turn.
 */
#include <gtest/gtest.h>

#include "core/fatal.h"
#include "core/heap.h"
#include "test_support.h"

namespace {

constexpr const char* kHelp = "Please consult REDURE.EXE for more information on how to resolve this problem.\n";

TEST(FatalError, KnownCodePrintsBannerMessageBellAndHelp) {
  ExitTrap trap;
  // Gives fatal_error a heap to release; the null table checked at the end would prove little
  // without one.
  mem_init();
  EXPECT_EQ(expect_exit([] { fatal_error(13); }), 13);
  EXPECT_EQ(trap.output(), std::string("\nKZX Fatal Error 13:\n--------------------\n"
                                       "Unable to allocate sufficient amount of Heap Memory!\n\a") +
                               kHelp);
  EXPECT_EQ(mem_table(), nullptr) << "the heap is freed before the message";
}

TEST(FatalError, StringArgumentsFillTheMessage) {
  ExitTrap trap;
  EXPECT_EQ(expect_exit([] { fatal_error(40, {"MEN-MUS.CMF"}); }), 40);
  EXPECT_NE(trap.output().find("Sound Module 'MEN-MUS.CMF' is invalid!\n\a"), std::string::npos);
  // Drops the first message so that the next search sees only the output of code 20.
  trap.clear();
  EXPECT_EQ(expect_exit([] { fatal_error(20, {"A.BIN", "B.BPA"}); }), 20);
  EXPECT_NE(trap.output().find("Couldn't find File 'A.BIN' inside Archive 'B.BPA'!"), std::string::npos);
}

TEST(FatalError, MissingOrMistypedArgumentsPrintNothing) {
  ExitTrap trap;
  EXPECT_EQ(expect_exit([] { fatal_error(41); }), 41);
  EXPECT_NE(trap.output().find("Sound Module '' doesn't contain any data to play!"), std::string::npos);
  trap.clear();
  // A number where the message wants a string leaves the quotes empty, just as a missing argument
  // does, and the exit code stays 19.
  EXPECT_EQ(expect_exit([] { fatal_error(19, {7L}); }), 19);
  EXPECT_NE(trap.output().find("Couldn't find File ''!"), std::string::npos);
}

// Code 30 has no message, so 255 replaces it in both banner and exit status, and 30 appears only
// in the text. Comparing the whole output proves that the help line is absent.
TEST(FatalError, UndefinedCodeEndsWith255WithoutHelp) {
  ExitTrap trap;
  EXPECT_EQ(expect_exit([] { fatal_error(30); }), 255);
  EXPECT_EQ(trap.output(), "\nKZX Fatal Error 255:\n--------------------\nUndefined Fatal Error 30!\n\a");
}

// ctest runs every test in a process of its own, so no write to the port came before.
TEST(DosServices, GamePortAndFixedAnswers) {
  ExitTrap trap;
  EXPECT_EQ(inp_(kGamePort), 0) << "the port reads 0 until the first write";
  EXPECT_EQ(inp_(0x60), 0);
  EXPECT_EQ(dos_memavail(), 5746892u);
  _settextposition_(3, 4);
  EXPECT_NE(trap.output().find("_settextposition_(3, 4) not implemented\n"), std::string::npos);
  // Any read expecting 0 from the game port must come before this write, which turns its answer
  // into 0xFF.
  outp_(kGamePort, 0);
  EXPECT_EQ(inp_(kGamePort), 0xFF);
  EXPECT_NE(trap.output().find("inp_ not implemented\n"), std::string::npos);
  EXPECT_NE(trap.output().find("outp_ not implemented\n"), std::string::npos);
}

}  // namespace
