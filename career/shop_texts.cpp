/*
 * Holds the wording of the shop's text panels as tables of six-line entries, chosen by upgrade
 * level, upgrade kind, damage band or loan size. An entry's position is its meaning: reordering
 * rows changes which message appears, with nothing in the text to reveal it. Lines a message does
 * not need are written as empty strings, which keeps each entry at six. The square and curly
 * brackets are mark-up within the text, and the line breaks are set by hand, so new wording has to
 * be split to fit the box.
 */
#include "career/shop_texts.h"

// One row for each tyre level, in buying order: row 0 advertises what a car at level 0 would get
// next. The product names and their order have to agree with the tyre rows of kUpgradeBought, or
// the player is offered one set and told of another.
ShopText kTyreOffers[4] = {
    {"[Trackmaster 155", "", "These wheels will let you do some", "rapid fire cornerings on that",
     "shimmering silver street.", ""},
    {"[Roadrunner NS 175", "", "Wider rubber with a tread that", "bites the asphalt and spits the",
     "gravel at whoever is behind you.", ""},
    {"[Slidestop 200", "", "Soft compound for hard drivers.", "Brake late, turn in and stay",
     "glued to the racing line.", ""},
    {"[Racer-X230", "", "Slicks straight from the pros. So", "much grip you could drive up a",
     "wall, if you only dared.", ""},
};

// Follows the same order as the armour rows of kUpgradeBought, from steel plates to Accesteel. The
// table has four rows, while a model may take fewer upgrades, so the last ones need not be
// reachable for each car.
ShopText kArmourOffers[4] = {
    {"[Steel Triumph Plating", "", "Bolted-on steel plates keep the", "small stuff out of your engine",
     "and out of your lap.", ""},
    {"[FerroChromium Armor", "", "A hard chrome alloy skin that", "shrugs off bullets and makes",
     "the mines think twice.", ""},
    {"[Titanium Plating", "", "Light as a feather, hard as a", "grudge. Take the hits and keep",
     "every bit of your speed.", ""},
    {"[Accesteel Armor", "", "The toughest shell money can buy.", "Rivals will empty their guns",
     "and still see you smiling.", ""},
};

// The first index is the Upgrade value (engine 0, tyres 1, armour 2) and the second the level
// before the purchase. A car going from tyre level 1 to 2 therefore reads [1][1], the Roadrunner
// message. In the second armour entry the title runs on into the body as one sentence, so the two
// must be changed together.
ShopText kUpgradeBought[kUpgradeKinds][4] = {
    {
        {"[4 cylinder motor installed", "", "Fresh pistons, fresh plugs and a", "little more shove when you floor",
         "the pedal.", ""},
        {"[Enhanced 4 cylinder installed", "", "Ported and polished. Listen to", "her growl at the lights now.",
         "", ""},
        {"[V6 Injection motor installed", "", "Six cylinders of smooth power.", "The straights just got a whole",
         "lot shorter.", ""},
        {"[V8 Turbo Injection", "", "Eight cylinders and a turbo now", "live under your hood. Better",
         "hold on to something.", ""},
    },
    {
        {"[Trackmaster 155 bought", "", "Your car corners like it means", "it. Go and show the bends who",
         "is the boss.", ""},
        {"[Roadrunner NS 175 bought", "", "More rubber on the road and less", "of you in the ditch. Enjoy the",
         "grip.", ""},
        {"[Slidestop 200 bought", "", "Stick to the line and let the", "others slide into the walls.", "", ""},
        {"[Racer-X230 bought", "", "The best rubber on the market.", "Nothing holds the road the way",
         "you do now.", ""},
    },
    {
        {"[Steel Triumph bought", "", "Steel plates are bolted on. Let", "them shoot; you have got some",
         "skin in the game now.", ""},
        {"[FerroChromium Armor", "", "is on your frame. Bullets bounce", "off your car like rain off a",
         "tin roof.", ""},
        {"[Titanium Plates installed", "", "Light and tough. You keep your", "speed and they keep wasting",
         "their ammunition.", ""},
        {"[Accesteel Armor installed", "", "You drive a fortress on wheels.", "Let the whole pack come at you.",
         "", ""},
    },
};

// Indexed by the Upgrade value alone, since the message is the same whichever level the model
// stops at. A new upgrade kind needs a row here and in kUpgradeBought, in the enum's order.
ShopText kNoMoreUpgrades[kUpgradeKinds] = {
    {"[NO MORE ENGINE UPGRADES", "", "You've got the most beastly motor", "monster this vehicle can carry.",
     "Hear its powerful & sublime sound.", ""},
    {"[NO MORE TIRE UPGRADES", "", "You've got the best fat, sticky", "tires this vehicle can boast. You",
     "are in close touch with the road.", ""},
    {"[NO MORE ARMOR UPGRADES", "", "You got the best shining knight's", "armor this warhorsepower chariot",
     "can carry to any road battle.", ""},
};

// Indexed by shop_repair_band, so the rows run from the worst state to the best: 0 is a wreck and
// 11 an undamaged car. Damage 50 gives (109 - 50) / 10 = 5, the half-a-car text, and damage 37
// gives 7, the dents and scratches. The count of twelve must match the bands that function can
// return.
ShopText kRepairTexts[12] = {
    {"[Repair", "", "This used to be a car, huh? Carry", "it in and we will see what can be",
     "saved. It won't come cheap.", ""},
    {"[Repair", "", "Smoking, leaking and rattling.", "Barely a car at all. Let us put",
     "her back together before she dies.", ""},
    {"[Repair", "", "Half the panels are hanging off", "and the rest are dented. Time",
     "for some serious welding.", ""},
    {"[Repair", "", "That engine coughs like an old", "smoker. A few hours under the", "hood will do her good.",
     ""},
    {"[Repair", "", "Bent frame, cracked glass and", "bullet holes all over. We can",
     "straighten that right out.", ""},
    {"[Repair", "", "Half a car is half a chance. Let", "us fix the other half before", "your next race.", ""},
    {"[Repair", "", "She took a beating out there.", "Nothing a good mechanic and a", "bag of bolts can't fix.",
     ""},
    {"[Repair", "", "Dents and scratches, a loose", "bumper and a wobbly wheel. An", "easy job for the crew.",
     ""},
    {"[Repair", "", "A few bruises here and there.", "Better patch them up before",
     "they turn into real trouble.", ""},
    {"[Repair", "", "Just some scrapes on the paint.", "A quick touch-up and she is as", "good as new.", ""},
    {"[Repair", "", "Hardly a scratch, but a scratch", "is a scratch. We will buff it", "out in no time.", ""},
    {"[Repair", "", "Perfect is perfect. What ain't", "broken, can't be fixed. Come back",
     "after you've taken in some.", ""},
};

// Rows go from the largest loan to the smallest. The amounts are plain text, not filled in from
// the loan's figures, so a change to the terms has to be repeated here by hand. Each repayment is
// one and a half times the loan: 12,000 becomes 18,000 and 1,500 becomes 2,250.
ShopText kLoanGranted[5] = {
    {"[Loan of $12,000 granted.", "", "You have 3 races to pay me back the", "[$18,000{. Fair is fair [<GRIN>{.", "",
     "Press [ESC{ to go back to the shop."},
    {"[Loan of $9,000 granted.", "", "You have 3 races to pay me back the", "[$13,500{. Fair is fair [<GRIN>{.", "",
     "Press [ESC{ to go back to the shop."},
    {"[Loan of $6,000 granted.", "", "You have 3 races to pay me back the", "[$9,000{. Fair is fair [<GRIN>{.", "",
     "Press [ESC{ to go back to the shop."},
    {"[Loan of $3,000 granted.", "", "You have 3 races to pay me back the", "[$4,500{. Fair is fair [<GRIN>{.", "",
     "Press [ESC{ to go back to the shop."},
    {"[Loan of $1,500 granted.", "", "You have 3 races to pay me back the", "[$2,250{. Fair is fair [<GRIN>{.", "",
     "Press [ESC{ to go back to the shop."},
};
