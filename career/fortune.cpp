// True Tom, the fortune teller, comments on the career in the message log
// after every single-player race; no message repeats until all have appeared.
#include "career/postrace.h"
#include "core/clib.h"
#include "menu/msglog.h"
#include "records/roster.h"

// A message's row is its number, which is also its index in g_shown and the argument of
// fortune_was_shown, so moving rows changes which message a number means. The lines are broken by
// hand and reach the log one by one. The rows must match kFortuneMessages: too many do not
// compile, while missing ones would leave null pointers for add_block to pass on.
const char* const kFortuneTexts[kFortuneMessages][kFortuneLines] = {
    {"This is it. Here. Now. In Ruinway, where life is short and hot,",
     "a rookie gets one lesson for free: the road does not forgive, and",
     "the road does not forget. Keep your eyes peeled and your",
     "tank full. True Tom has spoken."},
    {"Ride your machine, your motor-war-chariot. Go for that Grail.",
     "It shines out there, past the last checkered flag, in the smoke.",
     "Many have chased it. Most of them are scrap now. Be the one who",
     "isn't. True Tom believes in you, more or less."},
    {"Perk up. This is a free newsflash. I am True Tom Rhymer, and I",
     "read the future in oil stains and burnt rubber. The stains say you",
     "will win some and lose some. The rubber says you need new tires.",
     "That'll be all. No charge this time."},
    {"Listen. This is True Tom talking. I speak to you through the",
     "static on your radio, through the hum of your engine, through the",
     "rattle in your left rear fender. Get that fender fixed, driver.",
     "True Tom hears everything."},
    {"Listen. This is True Tom talking. Hear me groan mantras and",
     "burn incense over a hot carburetor. Om. Om. Vroom. The spirits of",
     "the highway say: brake late, turn early, and never trust a driver",
     "who smiles at the starting line."},
    {"Are you ready for the ride, magical and mysterious? A long long",
     "road lies ahead, paved with broken glass and bad intentions. At",
     "its end stands a throne of twisted steel. Somebody has to sit on",
     "it. Why not you? True Tom asks the questions around here."},
    {"That junk of yours is no juggernaut, she won't hold, she won't",
     "last, she rattles like a can of bolts in a tumble dryer. Put some",
     "money into her before she falls apart under you at full speed.",
     "A word to the wise from True Tom, your mechanic of the soul."},
    {"Ride that whirlwind. Put some heavy-metal to the pedal, put that",
     "hammer down, and aim your nose towards that myth-shrouded final",
     "challenge. The Adversary awaits. Here you come now, there's no",
     "turning back now. True Tom can see you coming. I tell no lies."},
    {"This is how it goes. You are driving. You are saying, 'Hang on",
     "baby, hang on,' and the car hangs on, and the bend comes, and the",
     "wall comes, and then it's all sparks and sirens. Don't be that",
     "driver. Ease off in the bends. True Tom has seen it all."},
    {"This is how it goes. All you can see from the rear mirror is",
     "headlights, getting bigger. All you can hear is their engines.",
     "Don't look back, driver. Whatever is behind you can't hurt you",
     "while your foot stays down. True Tom never looks back."},
    {"This is how it goes. Your heart pumps that winning beat. This is",
     "your race, your road, your moment. The crowd roars, the flag",
     "waves, and for one second you are the king of the asphalt. Savour",
     "it. Tomorrow they all want to beat you. True Tom knows."},
    {"Through the hot rod road-hell purgatory, where motor souls",
     "wander in circles forever, lap after lap, there is one way out:",
     "first place, every time, until nobody is left to race. Long road.",
     "Better get going. True Tom will be watching."},
    {"Listen. This is True Tom talking. Once, I tried to prove my gas-",
     "pedal mettle in a race against the Adversary. I lost. Only once did",
     "I hear him speak. It was when he raised his fire-crowned head, and",
     "said, 'Racer boy, now I'm going to mow you dead.'"},
    {"Listen. This is True Tom Talking. Yes, I speak to you now from my",
     "trailer by the dump, where I keep the wrecks of a thousand cars.",
     "Each had a driver who thought he couldn't lose. Your car is not",
     "here yet. Keep it that way. True Tom signing off."},
    {"Body and soul; yin and yang. You, my roadward apprentice, are the",
     "body. The car is the soul. Feed her good gas and good tires, and",
     "she takes you where you want to go. Neglect her, and she takes",
     "you to the junkyard. True Tom's wisdom, free of charge."},
    {"Those other wannabe victory hounds are just taillights blazing",
     "in the dark to you, and that's how it should be. Let them eat",
     "your dust. Let them choke on your fumes. Let them wonder how",
     "you got so good. Only True Tom knows the secret."},
    {"You wanna know if it's safe. Listen to True Tom, this is the score.",
     "It isn't. It never was. Nobody races in Ruinway to be safe; they",
     "race for money, for glory, for the roar of a V8 at full throttle.",
     "Buckle up anyway. True Tom cares."},
    {"So jealousy burns you like a diesel engine inside, you want that",
     "trophy, that money, that glory the top drivers have. Good. Burn",
     "it. Turn that fire into horsepower and leave them all behind.",
     "True Tom says envy is the best fuel there is."},
    {"So my baby walked when I bought me a new set of wheels instead",
     "of a ring. She said it was the car or her. I still have the car.",
     "Moral of the story, driver: know what you love, and keep it tuned.",
     "True Tom has no regrets. Well, maybe one."},
};

// Kept out of the table above, so a random draw cannot bring it up before the career is won.
const char* const kVictoryLines[kFortuneLines] = {
    "Ah, fortune and glory! You are special, True Tom tells no lies.",
    "Sweet driver, it's been a long and winding road, but now you have",
    "finally arrived. The Adversary's evil reign is over. The demon-",
    "king is dead, long live the king of Ruinway!"};

namespace {

// One flag for each message of the current round. Static storage starts out as false, so the first
// round needs no reset.
bool g_shown[kFortuneMessages];
// Equals the number of flags set in g_shown. Both change together, in fortune_random_message and
// career_reset_fortunes, and the end of a round is told from this count alone.
int g_count;

// The draws are bounded: after this many the first message not shown is taken.
constexpr int kFortuneDraws = 1000;

// Taking a reference to an array of kFortuneLines lets the compiler refuse a block of another
// length. The empty lines on both sides set the block apart from other log entries, so two blocks
// in a row have two empty lines between them.
void add_block(const char* const (&lines)[kFortuneLines]) {
  msglog_add("", 0);
  for (const char* line : lines) msglog_add(line, 1);
  msglog_add("", 0);
}

}  // namespace

// Also called by fortune_random_message when a round is complete, so it has to leave the state
// ready for a draw at once.
void career_reset_fortunes() {
  for (bool& s : g_shown) s = false;
  g_count = 0;
}

// Picks a message not yet shown in this round, marks it, writes it to the log and starts a new
// round after the last one. Luck is tried first, then a plain search, so the call ends even if the
// draws keep hitting messages already shown.
void fortune_random_message() {
  int m = -1;
  // Ends at the first hit, so a call uses up a varying number of values from clib_rand: one at the
  // start of a round, when every message is free, and usually more towards its end.
  for (int i = 0; i < kFortuneDraws && m < 0; ++i) {
    // The remainder is a valid index only while clib_rand returns no negative value.
    const int draw = clib_rand() % kFortuneMessages;
    if (!g_shown[draw]) m = draw;
  }
  // Runs only if every draw missed, and takes the free message with the lowest number.
  for (int k = 0; m < 0 && k < kFortuneMessages; ++k)
    if (!g_shown[k]) m = k;
  // Keeps the index valid if no flag was free. The reset below leaves at least one free before
  // each call, so this is a last resort.
  if (m < 0) m = 0;
  g_shown[m] = true;
  add_block(kFortuneTexts[m]);
  // The reset follows the last message at once, not at the next call. The new round therefore has
  // no memory of it, and the same message can come up twice in a row across the border between
  // rounds.
  if (++g_count >= kFortuneMessages) career_reset_fortunes();
}

// Leaves the flags and the count alone, so the victory text does not use up a turn of the random
// messages.
void fortune_final_message() { add_block(kVictoryLines); }

// Runs from 0 to kFortuneMessages - 1: the message that completes a round sets it back to 0 before
// the call returns.
int fortune_shown_count() { return g_count; }
// The range is tested before the array is read, so a number outside the table gives false. Right
// after a round ends it is false for every message, even the one just logged.
bool fortune_was_shown(int message) { return message >= 0 && message < kFortuneMessages && g_shown[message]; }
