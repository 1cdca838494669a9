/*
 * Holds the words of the dialogue boxes, the side-job offers and the sabotage notice, broken by
 * hand into lines of mark-up. Texts that never change are constants; those that depend on an
 * outcome, an amount or a name are built on each call and returned by value. Nothing here pays,
 * charges or draws: the callers settle first and pass the results in. A highlight that runs over a
 * line break is opened again with its own mark on the next line, because the lines are drawn one
 * by one.
 */
#include "career/dialogue_texts.h"

namespace {

// Digits without commas, for the side jobs and the sabotage percentage; the bonuses use
// money_with_commas instead.
std::string plain(int32_t amount) { return std::to_string(amount); }
// A null name becomes an empty string, since building a std::string from a null pointer is
// undefined.
std::string name_of(const char* s) { return s ? s : ""; }

}  // namespace

// Only words the amount into the block of its kind, so it must be given the sum that was really
// paid. Each block fills the ten lines exactly; an eleventh would not compile, and a missing one
// would be left empty at the end.
DialogueLines dlg_bonus_lines(BonusKind kind, int32_t amount) {
  // Formatted once for whichever block is chosen: 3000 becomes 3,000.
  const std::string a = money_with_commas(amount);
  switch (kind) {
    case BonusKind::Streak:
      return {"",
              "",
              "[Not too shabby, driver.",
              "",
              "Three wins in a row, and sponsors",
              "line up at my door like groupies.",
              "[Your wild winning streak has earned",
              "[you an extra " + a + " bucks.{ But don't",
              "let it go to your head. Keep that",
              "pedal down and make me look good."};
    // The amount has its own pair of marks here, so with 1500 the line reads as a highlighted
    // $1,500 between plain words.
    case BonusKind::NoDamage:
      return {"",
              "",
              "[Inconceivable, driver!",
              "",
              "Through all that lead you came out",
              "without a dent. I bet on it, the",
              "bet paid off in full, and there's",
              "[not a shadow of a scratch on your",
              "[share{, [$" + a + "{. Go knock yourself out.",
              "Buy something shiny. You earned it."};
    case BonusKind::Kill:
      return {"",
              "",
              "[I am one grateful reaper, driver.",
              "",
              "Every wreck you left on that road",
              "sent fresh souls my way. Business",
              "was never this good, my friend.",
              "[A bonus of $" + a + " to you{, horse-",
              "powered serial-auto-killer.",
              "Keep the harvest coming, will ya?"};
  }
  // Reached only by a value outside the three kinds, and gives ten empty lines, so the box would
  // still be drawn but without words.
  return {};
}

// Chooses one of four blocks by job and outcome. The amount is named only on success: after a
// failure the caller passes the penalty, but the text leaves the figure out. The target is used
// only by a hit job that succeeded, so null is fine in the other three cases.
DialogueLines dlg_job_lines(SideJob job, bool success, int32_t amount, const char* target) {
  if (job == SideJob::PillRun) {
    if (success)
      return {"",
              "",
              "[What motorized steroid peddling!",
              "",
              "Wow, my main man. I didn't know",
              "there was that much smoke in the",
              "whole burning hell, and through",
              "it all, bearing gifts like some",
              "blessed beast, you came. And [this",
              "[here is prime stuff! $" + plain(amount) + ", to you."};
    // The failure words are the same whether the penalty was covered by the player's money or not,
    // as that result is not passed in.
    return {"",
            "",
            "[Where're my steroids?",
            "",
            "[The whole deal went sour{ because",
            "of your incompetence. A few slick",
            "turns of the wheel, but no, nope!",
            "I'm not happy, and when I'm not",
            "happy I am mad, and when I am",
            "mad [bad things happen - to you!"};
  }
  // The name is set into the middle of a line and nothing wraps it, so a long name makes that line
  // longer instead of moving words to the next. A reward of 6000 is written as $6000.
  if (success)
    return {"",
            "",
            "[You totally slew that car.",
            "",
            "A killer race! The bullets took the",
            "sky like clouds of locusts, and",
            "the screams of motors were a",
            "banshee wail. [Death!{ You were",
            "beautiful, [" + name_of(target) + " is in a car-",
            "[coffin grave. $" + plain(amount) + ", your money."};
  return {"",
          "",
          "[Your hit missed!",
          "",
          "You sissy Sunday driver. [The",
          "[simplest job, and you screw it up!",
          "I bet you are afraid of the dark as",
          "well. I'll show you what happens",
          "when you break your promises to me.",
          "[I'm gonna make you pay!"};
}

// The flag is the result of a settlement already made, and neither block names the sum. The five
// spaces that open each line with words move them clear of the shark's picture, which reaches past
// the text's left edge; a new line needs them too.
DialogueLines dlg_loan_due_lines(bool paid) {
  if (!paid)
    return {"",
            "     [It's pay-back time, driver.",
            "",
            "     Tut tut, hotshot, [I can't see my",
            "     [money anywhere.{ I ain't amused,",
            "     joker. A deal is a deal. I got a",
            "     reputation to look after. Too bad.",
            "     Nothing personal, but [I got to hurt",
            "     [you some now.{ Hurt 'im, boyz.",
            ""};
  return {"",
          "     [It's pay-back time, driver.",
          "",
          "     This is what I like to see, a guy",
          "     who keeps his part of the bargain.",
          "     Ah, the sweet smell of money. Come",
          "     to papa, my babies. [Real nice doing",
          "     [business with you{, thunderboy.{",
          "     Thanks, and good racing riddance.",
          ""};
}

// The extern declaration in the header makes this constant visible to the screen code; without it
// a const at namespace scope would stay local to this file. The strings are built at program
// start, so other static initialisers must not rely on them. With no portrait beside it, the text
// can use longer lines than the portrait boxes.
const DialogueLines kDlgWelcome = {"",
                                   "[Welcome to The Shop",
                                   "",
                                   "Zillions more miles to go. That junk of yours",
                                   "is no juggernaut, she won't take you all",
                                   "the way. [You need to gear up{, to upgrade,",
                                   "make headlong headway, strive to stride,",
                                   "stride to strive, evolve, improve, better,",
                                   "best. [Buy & be one shining perfection.{",
                                   ""};

// Set beside the sponsor's portrait, where the text starts at x 161, so the lines are kept shorter
// than in the wide boxes.
const DialogueLines kDlgLapped = {"",
                                  "",
                                  "[You were lapped, you loser!",
                                  "",
                                  "The pain, the humiliation! Your stunt",
                                  "made me the laughing stock of the",
                                  "races. What were you trying to do,",
                                  "mimic slow-motion? No one is going",
                                  "to take me seriously after this.",
                                  "[No money or points awarded."};

// Drawn in the standard box but without a portrait, so its lines start at x 60 and can run longer
// than those of the network text below.
const DialogueLines kDlgEndOfRoad = {"",
                                     "[End of the road, driver.",
                                     "",
                                     "[This then is how it ends{, not with a bang, but",
                                     "with a whimper. You had your shot at glory",
                                     "road, but [you blew it{. Life is hard and all",
                                     "that. In [Ruinway{, you get only one go, only",
                                     "the best can make it. But look at the bright",
                                     "side, at least you lived to tell the tale.",
                                     ""};

// Takes the place of the text above while MpConnected is set, and is narrow enough to stand beside
// the fixer's portrait.
const DialogueLines kDlgNotOverYet = {"",
                                      "",
                                      "[It ain't over till I say so!",
                                      "",
                                      "So they think they got you beaten,",
                                      "eh? I think that this car-wreck has",
                                      "only made you stronger, iron",
                                      "tempered, wicked. So [get back out",
                                      "[there{ and let them find out to",
                                      "their cost. [This one's on me."};

// Shown in a box 497 wide instead of the usual 482. It only tells of the lost bonus money; no sum
// is changed where it is drawn.
const DialogueLines kDlgRaceLost = {"",
                                    "",
                                    "[Too slow, no dough!",
                                    "",
                                    "Ruinway is for winners. You",
                                    "totally lost this race. [All the",
                                    "[bonus $$ you collected on the way",
                                    "[are null and void.{ You get nothing,",
                                    "get it? Zero, none, naught, nix,",
                                    "nada, zilch. Next time, be better."};

// Uses the same wide box as the welcome, so the same line length applies to both.
const DialogueLines kDlgMarketIntro = {"",
                                       "[Psst...Yeah you, driver.",
                                       "",
                                       "Jealousy burns you like a dragon inside, you",
                                       "[want that road all to yourself?{ So jinx",
                                       "those rival suckers, let them go out in a",
                                       "blaze; you take the glory. [Welcome to the",
                                       "[Underground Market.{ What you want, we got.",
                                       "Dig out the dough, this gonna cost you.",
                                       ""};

// These strings repeat the reward table of dialogue_rules.cpp, and the two must be changed
// together, or an offer would name another sum than dlg_settle_job pays. Level 2 of a hit job
// gives 4000 in both. Failed or empty levels, 0 and below, give "0", as do levels above 6. The
// result points to a literal, so the caller must not free it.
const char* sidejob_offer_amount(SideJob job, int32_t level) {
  static const char* const kAmounts[2][6] = {{"12000", "8000", "6000", "4000", "2000", "1000"},
                                             {"6000", "4000", "3000", "2000", "1000", "500"}};
  return level >= 1 && level <= 6 ? kAmounts[static_cast<int>(job)][level - 1] : "0";
}

// The amount comes as text, in the form sidejob_offer_amount returns, and goes in unchanged. Only
// the hit job reads the target, so a pill run can pass null. Unlike the outcome blocks, these
// start on the first line and leave the last two empty.
DialogueLines sidejob_offer_lines(SideJob job, const char* amount, const char* target) {
  const std::string a = name_of(amount);
  if (job == SideJob::PillRun)
    return {"[A slick steroid run, anyone?",
            "",
            "[Extra $" + a + "{, anyone? You? This is",
            "easy as shifting gears 1-2-3.",
            "[Just pick up some pills along the",
            "[way, and get them to the finish",
            "[line before things get crowded{, be",
            "first, like, floor it, like.",
            "",
            ""};
  return {"[Wanna be my hitman, driver?",
          "",
          "Wanna get rich, tough guy? OK.",
          "[Here's the deal{. I have put some",
          "major funds on this race, betting",
          "that [" + name_of(target) + " won't reach the",
          "[finish line{. Make me right, and",
          "[it'll pay you $" + a + ".",
          "",
          ""};
}

// The percentage is printed as given, without a range check: 35 gives "35% worth!". A null victim
// leaves a gap where the name belongs. The block has six lines, not the ten of a dialogue, so it
// has a type of its own and does not fit the functions that draw DialogueLines.
std::array<std::string, kSabotageLines> sabotage_lines(int32_t damage, const char* victim) {
  return {"Money talks, and [the damage is",
          "[done, " + plain(damage) + "% worth! Sabotage says that",
          "[" + name_of(victim) + " is going down{ and staying",
          "down. That's dough baked luck for",
          "you. And luck, she ain't no lady.",
          ""};
}
