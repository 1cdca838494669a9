/*
 * Checks how BPA archives are opened, validated, searched and loaded, raw or BPK-packed, and how
 * failures are reported. A test builds an archive image in memory, often damages it, and writes it
 * under a bare name into a temporary directory that is also the working directory. It then calls
 * the loaders and compares bytes, console text and exit status. Fatal loads arrive as ExitCalled
 * exceptions through the fixture's trap, and expect_exit turns them into a status. The trap's
 * output accumulates, so tests with several steps clear it in between.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/bpa.h"
#include "core/files.h"
#include "core/heap.h"
#include "format/bpa.h"
#include "format/bpk.h"
#include "format/bytes.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

void write_file(const std::filesystem::path& p, const Bytes& data) {
  // Truncation lets a loop reuse one file name for every case, and the stream closes on return, so
  // the archive can be opened right away.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// The order matters to the tests: row 0 is the raw palette and row 1 the packed logo, whose data
// ends the file. Dropping the last byte therefore damages only LOGO.BPK.
Bytes two_entry_image() {
  bpa_format::Writer w;
  w.add("MENU.PAL", Bytes(768, 7));
  w.add("LOGO.BPK", bpk_format::encode(Bytes(5000, 0x33)));
  return w.image();
}

// Size field of directory row i.
uint8_t* row_size(Bytes& image, size_t i) { return image.data() + 4 + i * bpa_format::kRowBytes + bpa_format::kNameBytes; }

class BpaTest : public ::testing::Test {
 protected:
  void SetUp() override { mem_init(); }
  void TearDown() override {
    // The trap goes first, so mem_free_all runs without the capturing sink and the throwing exit
    // hook.
    trap.reset();
    mem_free_all();
  }
  std::string output() const { return trap->output(); }
  bool logged(const std::string& line) const { return output().find(line) != std::string::npos; }

  // Members are destroyed in reverse order, so cwd leaves the directory before dir removes it.
  // Swapping the two would also hand cwd a path not yet constructed.
  TempDir dir;
  ScopedCwd cwd{dir.path()};
  std::unique_ptr<ExitTrap> trap = std::make_unique<ExitTrap>();
};

TEST_F(BpaTest, EmptyArchiveIsValidAndEveryLookupMisses) {
  // An all-zero header means a count of 0 and only free rows.
  Bytes image(bpa_format::kHeaderBytes, 0);
  write_file("EMPTY.BPA", image);
  BpaArchive* h = bpa_open("EMPTY.BPA");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(bpa_validate(h), 0);
  bpa_seek_entry(h, "menu.pal");
  EXPECT_EQ(bpa_current_size(h), 0u);
  // A null destination will do here, since the failed search left a current size of 0 and there is
  // nothing to copy.
  bpa_read_current(h, nullptr);
  bpa_close(h);
  EXPECT_EQ(output(),
            "[EMPTY.BPA] BPA doesn't contain MENU.PAL!\n"
            "[EMPTY.BPA] There is nothing to read!\n");
}

TEST_F(BpaTest, LowerCaseNamesFindUpperCaseEntriesAndArchives) {
  write_file("MENU.BPA", two_entry_image());
  uint8_t pal[768] = {};
  bpa_load_or_die("menu.bpa", pal, sizeof pal, "menu.pal");
  EXPECT_EQ(pal[0], 7);
  EXPECT_EQ(pal[767], 7);
  // 5000 is the unpacked size; the stored entry is smaller.
  uint8_t* logo = bpk_load_new("menu.bpa", "logo.bpk", 5000);
  EXPECT_EQ(logo[0], 0x33);
  EXPECT_EQ(logo[4999], 0x33);
  mem_free(logo);
  EXPECT_EQ(output(), "");
}

// Stores `plain` as the scrambled name of directory row i.
void set_name(Bytes& image, size_t i, const char* plain) {
  uint8_t* name = image.data() + 4 + i * bpa_format::kRowBytes;
  // Clearing the whole field first removes the old scrambled name, so a shorter one ends in zeros.
  // Scrambling comes last because it works on the complete field in place.
  std::memset(name, 0, bpa_format::kNameBytes);
  std::memcpy(name, plain, std::strlen(plain));
  bpa_format::scramble_name(name);
}

// An invalid archive's entry at fault is named after the verdict: the load
// that dies next names the entry it asked for, often another one.
TEST_F(BpaTest, ValidationResults) {
  struct Case {
    const char* what;
    void (*edit)(Bytes&);
    const char* line;  // null: valid, no line
    bool opens;
    const char* entry = nullptr;  // the line naming the entry at fault
  } cases[] = {
      {"well formed", [](Bytes&) {}, nullptr, true},
      {"one extra byte", [](Bytes& b) { b.push_back(0); }, "Looks like a malformed BPA", true},
      {"entry past the end", [](Bytes& b) { b.pop_back(); }, "Doesn't look like a valid BPA", false,
       "Entry 1, LOGO.BPK, runs past the end of the file"},
      {"shorter than the header", [](Bytes& b) { b.resize(100); }, "Doesn't look like a valid BPA", false},
      {"count of 258 keeps 2", [](Bytes& b) { bytes::put_u32le(b.data(), 258); }, "Looks like a malformed BPA", true},
      {"name without terminator", [](Bytes& b) { b[4 + 12] = 'A'; }, "Doesn't look like a valid BPA", false,
       "Entry 0, MENU.PAL, has a damaged name"},
      {"unprintable name past the end",
       [](Bytes& b) {
         // The escape byte and the newline are each printed as a question mark, so a damaged name
         // cannot disturb the console: the line shows LO?GO?.
         set_name(b, 1, "LO\x1bGO\n");
         // A size of 2^31 runs far past the file, which makes this row the one at fault.
         bytes::put_u32le(row_size(b, 1), 1u << 31);
       },
       "Doesn't look like a valid BPA", false, "Entry 1, LO?GO?, runs past the end of the file"},
      {"free row with a size", [](Bytes& b) { bytes::put_u32le(row_size(b, 5), 1); }, "Looks like a malformed BPA",
       true},
      {"free row with a name byte", [](Bytes& b) { b[4 + 7 * bpa_format::kRowBytes] = 1; },
       "Looks like a malformed BPA", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    trap->clear();
    Bytes image = two_entry_image();
    c.edit(image);
    write_file("T.BPA", image);
    BpaArchive* h = bpa_open("T.BPA");
    // Two grades of damage: a malformed archive is reported but still opens, while one that is not
    // valid yields null.
    EXPECT_EQ(h != nullptr, c.opens);
    std::string expected;
    if (c.line) expected = std::string("[T.BPA] ") + c.line + "\n";
    if (c.entry) expected += std::string("[T.BPA] ") + c.entry + "\n";
    EXPECT_EQ(output(), expected);
    if (h) {
      // Holds for the count of 258 too: that is 0x102, and its low byte is 2.
      EXPECT_EQ(h->count, 2);
      bpa_seek_entry(h, "LOGO.BPK");  // still read correctly when malformed
      EXPECT_EQ(bpa_current_size(h), bpk_format::encode(Bytes(5000, 0x33)).size());
    }
    // Rejected cases pass null here, so bpa_close has to accept it.
    bpa_close(h);
  }
  // Through a load: the verdict, the entry at fault, then the fixed fatal text.
  Bytes image = two_entry_image();
  // The palette asked for below is intact; the load dies because the logo's missing byte condemns
  // the whole archive.
  image.pop_back();
  write_file("MENU.BPA", image);
  uint8_t pal[768];
  trap->clear();
  EXPECT_EQ(expect_exit([&] { bpa_load_or_die("MENU.BPA", pal, sizeof pal, "menu.pal"); }), 112);
  EXPECT_EQ(output(),
            "[MENU.BPA] Doesn't look like a valid BPA\n"
            "[MENU.BPA] Entry 1, LOGO.BPK, runs past the end of the file\n"
            "RUINWAY Error: Problems with [MENU.BPA] menu.pal file!\n"
            "Please consult REDURE.EXE for more information on how to resolve this problem.\n");
}

TEST_F(BpaTest, MissingArchiveIsInvalidAndLoadsDie) {
  EXPECT_EQ(bpa_open("NONE.BPA"), nullptr);
  EXPECT_EQ(output(), "[NONE.BPA] Doesn't look like a valid BPA\n");
  trap->clear();
  uint8_t buf[4];
  EXPECT_EQ(expect_exit([&] { bpa_load_or_die("none.bpa", buf, sizeof buf, "x.bin"); }), 112);
  // The fatal text repeats the names as the caller wrote them, whereas the verdict from bpa_open
  // shows the archive in upper case.
  EXPECT_TRUE(logged("RUINWAY Error: Problems with [none.bpa] x.bin file!\n"
                     "Please consult REDURE.EXE for more information on how to resolve this problem.\n"));
}

TEST_F(BpaTest, EmptyMissingAndOversizedEntriesAreFatal) {
  // Entry 0 made empty by hand (the writer refuses empty entries).
  Bytes image = two_entry_image();
  bytes::put_u32le(row_size(image, 0), 0);
  // The entry's 768 bytes go as well as its size, so the logo's data follows the header directly
  // and the total still adds up. Only the empty entry is left to fail on.
  image.erase(image.begin() + bpa_format::kHeaderBytes, image.begin() + bpa_format::kHeaderBytes + 768);
  write_file("E.BPA", image);
  write_file("G.BPA", two_entry_image());
  // Much smaller than the capacities passed below, so each load must die before it writes
  // anything; the fill value is checked at the end to prove it.
  Bytes small(100, 0xEE);
  struct Case {
    const char* archive;
    const char* entry;
    uint32_t capacity;
  } cases[] = {{"E.BPA", "MENU.PAL", 768}, {"G.BPA", "NOPE.BIN", 768}, {"G.BPA", "MENU.PAL", 767}};
  for (const auto& c : cases) {
    trap->clear();
    EXPECT_EQ(expect_exit([&] { bpa_load_or_die(c.archive, small.data(), c.capacity, c.entry); }), 112) << c.entry;
    EXPECT_TRUE(logged(std::string("RUINWAY Error: Problems with [") + c.archive + "] " + c.entry + " file!\n"))
        << output();
  }
  EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](uint8_t b) { return b == 0xEE; }));
}

TEST_F(BpaTest, PackedEntriesMustFitStagingAndTheirBlock) {
  bpa_format::Writer w;
  w.add("BIG.BPK", Bytes(kBpaStagingBytes + 1, 0));
  w.add("PIC.BPK", bpk_format::encode(Bytes(1000, 1)));
  // The first nine bits, all ones, are code 511, which no entry can have at the start of a stream,
  // so unpacking fails as corrupt.
  w.add("BAD.BPK", Bytes{0xFF, 0xFF, 0xFF, 0xFF});
  write_file("P.BPA", w.image());
  struct Case {
    const char* entry;
    // Size of the block to unpack into; 999 is one byte short of the picture's 1000.
    uint32_t size;
  } cases[] = {{"BIG.BPK", 10}, {"PIC.BPK", 999}, {"BAD.BPK", 10}};
  for (const auto& c : cases) {
    trap->clear();
    EXPECT_EQ(expect_exit([&] { bpk_load_new("P.BPA", c.entry, c.size); }), 112) << c.entry;
    EXPECT_TRUE(logged(std::string("Problems with [P.BPA] ") + c.entry + " file!")) << output();
  }
  // A block larger than the picture gets zeros after it.
  uint8_t* block = bpk_load_new("P.BPA", "PIC.BPK", 1200);
  EXPECT_EQ(block[999], 1);
  EXPECT_EQ(block[1000], 0);
  EXPECT_EQ(block[1199], 0);
  mem_free(block);
  // Staging returns the packed length, not the 1000 bytes it unpacks to.
  uint32_t staged = bpa_stage_entry("P.BPA", "PIC.BPK");
  EXPECT_EQ(staged, bpk_format::encode(Bytes(1000, 1)).size());
}

TEST_F(BpaTest, RawLoadsIntoANewBlock) {
  write_file("MENU.BPA", two_entry_image());
  uint8_t* pal = bpa_load_new("MENU.BPA", "MENU.PAL", 768);
  EXPECT_EQ(pal[0], 7);
  mem_free(pal);
  // The entry has 768 bytes, so a block of 700 is refused rather than filled in part.
  EXPECT_EQ(expect_exit([] { bpa_load_new("MENU.BPA", "MENU.PAL", 700); }), 112);
}

TEST_F(BpaTest, StruprFopenAndFileSize) {
  write_file("RW.CFG", Bytes(2942, 0));
  FILE* f = strupr_fopen("rw.cfg", "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(file_size("rw.cfg"), 2942u);
  EXPECT_EQ(file_size("missing.bin"), 0u);
  EXPECT_EQ(output(), "");

  std::string long_name(256, 'a');
  EXPECT_EQ(strupr_fopen(long_name.c_str(), "rb"), nullptr);
  EXPECT_EQ(output(), "[strupr_fopen] File name too long: (" + long_name + ")\n");
  trap->clear();
  std::string just_fits(255, 'a');
  // A name of 255 characters passes the length check and then simply does not exist. Both calls
  // return null, and only the missing message tells the cases apart.
  EXPECT_EQ(strupr_fopen(just_fits.c_str(), "rb"), nullptr);
  EXPECT_EQ(output(), "");
}

TEST(ShopPictures, OnlyTheSixSlotsAnswer) {
  uint8_t pic = 0;
  ShopPanelPictures[3] = &pic;
  EXPECT_EQ(shop_picture_by_index(3), &pic);
  EXPECT_EQ(shop_picture_by_index(6), nullptr);
  EXPECT_EQ(shop_picture_by_index(-1), nullptr);
  // The table is global and pic is local, so the slot must not keep its address after the test.
  ShopPanelPictures[3] = nullptr;
}

}  // namespace
