// The game's words fit the boxes they are drawn in. Each career line is drawn
// with the game's own text drawing and the glyph sheets of the generated data
// set, at the place its screen draws it, and measured in pixels: where the pen
// ends (the advances of what it draws; mark-up takes no room) and where the
// ink lands. Both must stay left of the box's right edge; a line that runs past
// the screen's right edge shows as ink wrapped onto the next rows at the left.
// The race boards are drawn by the race into the data set's message box.
// The screens that set their words in columns (labels and values, places,
// names and points) have each row measured cell against cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "career/dialogue_rules.h"
#include "career/dialogue_texts.h"
#include "career/licence.h"
#include "career/loan.h"
#include "career/market_texts.h"
#include "career/postrace.h"
#include "career/race_trip.h"
#include "career/results.h"
#include "career/shop_texts.h"
#include "career/standings.h"
#include "core/bpa.h"
#include "core/font.h"
#include "core/heap.h"
#include "core/video.h"
#include "format/career_art.h"
#include "format/fonts.h"
#include "format/race_art.h"
#include "format/separator_art.h"
#include "frontend/main_menu.h"
#include "race/race_boards.h"
#include "race/race_world.h"
#include "records/catalogue.h"
#include "records/roster.h"
#include "records/track_tables.h"
#include "test_support.h"

namespace {

constexpr int kW = 640, kH = 480;
// A line is drawn from this row; its cells and whatever wraps past the row's
// end land within kProbeRows rows of it.
constexpr int kProbeY = 200, kProbeRows = 40;

// A place text is drawn at: its first column, the first column it must not
// reach, and how it is drawn (mark-up from font kFontSmall, or plainly in a font).
struct Area {
  const char* name;
  int x;
  int right;
  int font;  // 0: small-font mark-up
};

// A frame box (ui_draw_frame_box) runs its right border down column x + w - 5
// and its corners' inner line down x + w - 7: text keeps left of both.
constexpr int inner_right(int box_x, int box_w) { return box_x + box_w - 7; }

// The message area at (0, 371) is 639 wide; its lines start at x 12.
constexpr Area kMessageArea{"message area", 12, 639, kFontSmall};
// The shop's and the market's text box at (144, 114), 384 wide; lines from x 170.
constexpr Area kTextBox{"text box", 170, inner_right(144, 384), 0};
// Dialogue boxes at x 33, 482 wide: text beside a portrait from x 161, the loan
// shark's from x 128, without a portrait from x 60; the race-lost box is 497
// wide; the welcome, the market's introduction and the sabotage stand in a box
// at x 45, 458 wide, from x 60 and x 101.
constexpr Area kDialogue{"dialogue beside a portrait", 161, inner_right(33, 482), 0};
constexpr Area kSharkDialogue{"loan shark's dialogue", 128, inner_right(33, 482), 0};
constexpr Area kPlainDialogue{"dialogue without a portrait", 60, inner_right(33, 482), 0};
constexpr Area kRaceLost{"race-lost dialogue", 161, inner_right(33, 497), 0};
constexpr Area kWideDialogue{"welcome box", 60, inner_right(45, 458), 0};
constexpr Area kSabotage{"sabotage box", 101, inner_right(45, 458), 0};

std::string without_markup(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '[' && c != '{' && c != '}') out += c;
  return out;
}

int cell_height(int font) {
  for (const font_format::Sheet& s : font_format::kSheets)
    if (s.id == font) return s.cell_height;
  return 0;
}

int pen_width(const Area& a, const std::string& text) {
  if (a.font == 0) return font_text_width_small(without_markup(text).c_str());
  return font_text_width(a.font, text.c_str());
}

class TextFit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ScopedCwd cwd(data_set_dir());
    mem_init();
    for (int i = 0; i < kFontSheetCount; ++i)
      FontSheets[i] = bpk_load_new("MENU.BPA", font_format::kSheets[i].entry, font_format::kSheets[i].bytes);
  }
  static void TearDownTestSuite() {
    for (uint8_t*& sheet : FontSheets) sheet = nullptr;
    mem_free_all();
  }
  void SetUp() override { DrawTarget = target.data(); }
  void TearDown() override { DrawTarget = nullptr; }

  // The columns a line's ink covers when it is drawn from x (left > right: none).
  struct Ink {
    int left = kW, right = -1;
  };
  Ink ink_of(int font, const std::string& text, int x) {
    const auto first = target.begin() + kProbeY * kW;
    std::fill(first, first + kProbeRows * kW, 0);
    if (font == 0)
      text_draw_markup_xy(text.c_str(), x, kProbeY);
    else
      font_draw(font, text.c_str(), x, kProbeY);
    Ink ink;
    for (int y = kProbeY; y < kProbeY + kProbeRows; ++y)
      for (int c = 0; c < kW; ++c)
        if (target[static_cast<size_t>(y) * kW + c]) {
          ink.left = std::min(ink.left, c);
          ink.right = std::max(ink.right, c);
        }
    return ink;
  }

  // Draws the line where its area puts it and checks the pen and the ink.
  void expect_fits(const Area& a, const std::string& text) {
    if (text.empty()) return;
    const Ink ink = ink_of(a.font, text, a.x);
    const bool stray = ink.left < a.x;  // ink left of the area: glyphs wrapped onto the next rows
    const int width = pen_width(a, text);
    EXPECT_TRUE(a.x + width <= a.right && ink.right < a.right && !stray)
        << a.name << ": \"" << text << "\" is " << width << " px wide (ink to x " << ink.right
        << (stray ? ", wrapped to the left edge" : "") << "); from x " << a.x << " the area allows "
        << a.right - a.x << " px";
  }

  // One cell of a row set in columns: a text in a font from x, or (without a
  // text) a picture whose left edge is x.
  struct Cell {
    std::string text;
    int font;
    int x;
  };
  static Cell right_aligned(const std::string& text, int font, int right) {
    return {text, font, right - pen_width(Area{"", 0, 0, font}, text)};
  }
  static Cell picture_at(int x) { return {"", 0, x}; }
  // Each text cell's pen ends by the next cell's x, and its ink stays clear of
  // the next cell's ink (or picture) by a word space, a third of its font's
  // height: closer, a label reads as running into the column after it. The
  // last cell ends by `right`, the edge of what the row is drawn on.
  void expect_columns(const char* row, const std::vector<Cell>& cells, int right) {
    for (size_t i = 0; i < cells.size(); ++i) {
      const Cell& c = cells[i];
      if (c.text.empty()) continue;
      const int pen_end = c.x + pen_width(Area{"", 0, 0, c.font}, c.text);
      const Ink ink = ink_of(c.font, c.text, c.x);
      if (i + 1 == cells.size()) {
        EXPECT_TRUE(pen_end <= right && ink.right < right)
            << row << ": \"" << c.text << "\" ends at x " << pen_end << " (ink to " << ink.right << "), past x "
            << right;
        continue;
      }
      const Cell& next = cells[i + 1];
      const int next_ink = next.text.empty() ? next.x : ink_of(next.font, next.text, next.x).left;
      const int height = cell_height(c.font);
      const int gutter = next_ink - ink.right - 1;
      EXPECT_TRUE(pen_end <= next.x && gutter * 3 >= height)
          << row << ": \"" << c.text << "\" ends at x " << pen_end << ", its ink " << gutter
          << " px before the next column's (\"" << next.text << "\" from x " << next.x << ")";
    }
  }
  template <typename Lines>
  void expect_all_fit(const Area& a, const Lines& lines) {
    for (const auto& line : lines) expect_fits(a, std::string(line));
  }

  std::vector<uint8_t> target = std::vector<uint8_t>(kW * kH, 0);
};

// True Tom's messages and the victory text, in the font of their kind (the
// empty lines around them are notices, the text lines story lines).
TEST_F(TextFit, MessageLogLinesStayInsideTheMessageArea) {
  for (const auto& message : kFortuneTexts) expect_all_fit(kMessageArea, message);
  expect_all_fit(kMessageArea, kVictoryLines);
}

// Every six-line block of the shop's and the market's text box: the dealer's
// models, upgrades, repairs, the market's goods and the loan shark's panels
// with the largest sums they can name.
TEST_F(TextFit, PanelTextsStayInsideTheTextBox) {
  for (int m = 0; m < kCarModelCount; ++m) {
    const CarSpec& s = *car_spec(m);
    SCOPED_TRACE(s.name);
    expect_all_fit(kTextBox, s.text_plain);
    expect_all_fit(kTextBox, s.text_armed);
    expect_all_fit(kTextBox, s.text_bought);
    for (const auto& level : s.engine_text) expect_all_fit(kTextBox, level);
  }
  for (const auto& t : kTyreOffers) expect_all_fit(kTextBox, t);
  for (const auto& t : kArmourOffers) expect_all_fit(kTextBox, t);
  for (const auto& kind : kUpgradeBought)
    for (const auto& t : kind) expect_all_fit(kTextBox, t);
  for (const auto& t : kNoMoreUpgrades) expect_all_fit(kTextBox, t);
  for (const auto& t : kRepairTexts) expect_all_fit(kTextBox, t);
  for (const auto& t : kLoanGranted) expect_all_fit(kTextBox, t);
  for (const auto& t : kMarketOnSale) expect_all_fit(kTextBox, t);
  for (const auto& t : kMarketBought) expect_all_fit(kTextBox, t);
  for (const PanelText* t : {&kMarketOutOfStock, &kMarketNoSabotage, &kMarketContinuePanel, &kMarketRepairFirst,
                             &kLoanDenied, &kLoanPaidBack})
    expect_all_fit(kTextBox, *t);
  for (int tier = 0; tier < kLoanTiers; ++tier) {
    expect_all_fit(kTextBox, loan_offer_text(tier));
    for (int races = 1; races < kLoanDueRaces; ++races)
      expect_all_fit(kTextBox, loan_open_text(loan_payback_amount(tier, races)));
  }
}

// The dialogues with every amount a car model can bring and every name a
// rival can have, each in its own box.
TEST_F(TextFit, DialoguesStayInsideTheirBoxes) {
  for (int m = 0; m < kCarModelCount; ++m)
    for (BonusKind kind : {BonusKind::Streak, BonusKind::NoDamage, BonusKind::Kill})
      expect_all_fit(kDialogue, dlg_bonus_lines(kind, dlg_bonus_amount(kind, m)));
  for (int level = 1; level <= 6; ++level)
    for (const char* name : RosterNames) {
      for (SideJob job : {SideJob::PillRun, SideJob::HitJob}) {
        expect_all_fit(kDialogue, dlg_job_lines(job, true, sidejob_amount(job, level), name));
        expect_all_fit(kDialogue, dlg_job_lines(job, false, sidejob_amount(job, -level), name));
        expect_all_fit(kDialogue, sidejob_offer_lines(job, sidejob_offer_amount(job, level), name));
      }
    }
  for (bool paid : {false, true}) expect_all_fit(kSharkDialogue, dlg_loan_due_lines(paid));
  expect_all_fit(kDialogue, kDlgLapped);
  expect_all_fit(kDialogue, kDlgNotOverYet);
  expect_all_fit(kPlainDialogue, kDlgEndOfRoad);
  expect_all_fit(kRaceLost, kDlgRaceLost);
  expect_all_fit(kWideDialogue, kDlgWelcome);
  expect_all_fit(kWideDialogue, kDlgMarketIntro);
  for (int damage = 25; damage <= 49; ++damage)
    for (const char* name : RosterNames) expect_all_fit(kSabotage, sabotage_lines(damage, name));
}

// The licence card's words in the big fonts: the difficulties (the chosen one
// in kFontBigBright, the others in kFontBig) and the title in the difficulty box at
// (93, 142), 440 wide; "yes" and "no" in the card's weapons well, which runs
// from x 195 to x 439, "yes" ending before "no" begins at x 393.
TEST_F(TextFit, LicenceCardWordsStayInsideTheirBoxes) {
  for (int font : {kFontBig, kFontBigBright}) {
    const Area names{"difficulty box", 139, inner_right(93, 440), font};
    for (int d = 0; d < 3; ++d) expect_fits(names, difficulty_name(d));
    expect_fits(Area{"weapons well", 223, 393, font}, "yes");
    expect_fits(Area{"weapons well", 393, 440, font}, "no");
  }
  expect_fits(Area{"difficulty box", 173, inner_right(93, 440), kFontBigBright}, "Select difficulty:");
}

// The screens' columns where their code draws them, with the widest contents
// each can hold: the statistics' labels and values and the race titles above
// them, the standings table with the points badge beside it, a finisher's
// place beside his portrait, the pre-race screen's laps and prize and its
// driver boxes.
TEST_F(TextFit, ColumnsKeepClearOfEachOther) {
  const int panel_right = kStatsPanelX + career_art::kResultsPanelW;
  const std::string widest_value = ": $9999999";  // money stops short of ten million
  auto stats_line = [&](const StatsLine& l) {
    expect_columns("statistics",
                   {{l.label, kFontSmallHighlight, kStatsLabelX}, {widest_value, kFontSmallHighlight, kStatsValueX}},
                   panel_right);
  };
  for (const StatsLine& l : kStatsCareerLines) stats_line(l);
  for (const StatsLine& l : kStatsRaceLines) stats_line(l);
  const Area title{"statistics panel", kStatsLabelX, panel_right, kFontSmallHighlight};
  for (int track = 0; track < kTrackIds; ++track)
    for (int race_class = 0; race_class < kRaceClasses; ++race_class)
      expect_fits(title, stats_race_title(track, race_class));
  expect_fits(title, stats_race_title(-1, kFinalRaceClass));

  const std::string widest_name(kLicenceNameMax, 'W'), place = std::to_string(kRosterSize) + ".";
  expect_columns("standings",
                 {right_aligned(place, kFontMedium, kStandingsPlaceRight), {widest_name, kFontMedium, kStandingsNameX},
                  right_aligned("999", kFontMedium, kStandingsPointsRight), picture_at(kResultsBadgeX)},
                 kW);
  expect_fits(Area{"points badge", kResultsPointsX, kResultsBadgeX + career_art::kBadgeW, kFontMedium},
              results_format_plus(10));
  expect_columns("finisher", {right_aligned(place, kFontMedium, kResultsPlaceRight), picture_at(kResultsFaceX)}, kW);

  // Each class, the final race and a network race of the largest start money
  // the options take (five digits).
  const GameFlagsRec flags = GameFlags;
  GameFlags.net_start_money = 99999;
  for (int race_class = 0; race_class <= kFinalRaceClass + 1; ++race_class) {
    RacePlan plan;
    plan.race_class = std::min(race_class, kFinalRaceClass);
    plan.final_race = race_class == kFinalRaceClass;
    plan.netgame = race_class > kFinalRaceClass;
    expect_columns("pre-race",
                   {{kPreraceLapsLabel + std::to_string(race_laps(plan.race_class)), kFontMedium, kPreraceLapsX},
                    right_aligned(kPreracePrizeLabel + race_trip_prize_text(plan), kFontMedium, kPreracePrizeRight)},
                   kW);
  }
  GameFlags = flags;
  for (int k = 0; k < 4; ++k) {
    expect_columns("driver box",
                   {right_aligned(place, kFontMedium, kPreracePlaceRight[k][0]), picture_at(kPreraceFaceAt[k][0])}, kW);
    const Area box{"driver box", kPreraceNameAt[k][0], career_art::kDriverBoxX[k] + career_art::kDriverBoxW,
                   kFontMedium};
    expect_fits(box, widest_name);
    expect_fits(box, "ADVERSARY");
  }
}

// The race boards' lines, drawn by the race into the message box of the data
// set with its 6 x 6 font, change only the box's glass: never its frame. (The
// last line's shadow reaches the box's bottom row, which is the shadow's own
// colour.)
// The separator strip runs across the top of the message area and of the
// chat window's history: the chat hints stand on it and the first log line
// reaches into it. None of the strip's pixels may lie under their ink.
TEST_F(TextFit, TextsOnTheSeparatorStripLeaveItsPixelsClear) {
  uint8_t* strip = nullptr;
  {
    ScopedCwd cwd(data_set_dir());
    strip = bpk_load_new("MENU.BPA", "chatlin1.bpk", separator_art::kW * separator_art::kH);
  }
  ASSERT_NE(strip, nullptr);
  struct Case {
    const char* what;
    std::function<void()> draw;
    int strip_y;  // the box's y: the strip stands on the rows below it
  } cases[] = {
      {"the menus' chat hint", [] { main_menu_draw_chat_hint(); }, 371},
      {"the chat window's hint",
       [] {
         font_draw(kFontSmall, "press   to minimize chat window", 35, 106);
         font_draw(kFontSmallHighlight, "F1", 89, 106);
       },
       111},
      {"the message area's first line", [] { font_draw(kFontSmall, "-- Welcome to Ruinway, Bob, Jill, Quaggy", 12, 378); },
       371},
      {"the chat history's first line", [] { font_draw(kFontSmall, "<Ace> Jolly good, quick brown fox", 12, 119); },
       111},
  };
  for (const Case& c : cases) {
    std::fill(target.begin(), target.end(), 0);
    c.draw();
    int under = 0;
    for (int i = 0; i < separator_art::kH; ++i)
      for (int j = 0; j < separator_art::kW; ++j)
        under += strip[i * separator_art::kW + j] && target[(c.strip_y + 1 + i) * kW + j];
    EXPECT_EQ(under, 0) << c.what << ": ink on the strip's pixels";
  }
  mem_free(strip);
}

TEST(RaceBoardsFit, BoardTextsChangeOnlyTheMessageBoxGlass) {
  ScopedCwd cwd(data_set_dir());
  mem_init();
  const auto& b = race_art::kMessageBox;
  uint8_t* box = bpk_load_new(race_art::kEngineArchive, b.name, static_cast<uint32_t>(b.bytes));
  uint8_t* font = bpk_load_new(race_art::kPanelArchive, race_art::kTinyFont.name,
                               static_cast<uint32_t>(race_art::kTinyFont.bytes));
  std::vector<uint8_t> work(b.bytes);
  const RaceBuffers kept = Race.buffers;
  Race.buffers.message_box = box;
  Race.buffers.message_box_work = work.data();
  Race.buffers.tiny_font = font;
  // The glass: every colour of the box's middle, well inside any frame.
  std::set<uint8_t> glass;
  for (int y = 16; y < b.height - 16; ++y)
    for (int x = 16; x < b.width - 16; ++x) glass.insert(box[y * b.width + x]);
  for (int n = 0; n < 6; ++n) {
    race_show_message(n);
    int on_frame = 0, first_x = 0, first_y = 0;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) {
        const int at = y * b.width + x;
        if (work[at] != box[at] && !glass.count(box[at]) && on_frame++ == 0) first_x = x, first_y = y;
      }
    EXPECT_EQ(on_frame, 0) << "board " << n << ": its text changes " << on_frame
                           << " pixels of the box's frame, the first at (" << first_x << ", " << first_y << ")";
  }
  Race.buffers = kept;
  mem_free_all();
}

}  // namespace
