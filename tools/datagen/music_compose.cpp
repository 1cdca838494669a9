// The composer: drums, bass, pads, arpeggios and a lead melody over a chord
// progression, arranged into sections and an order list per song.
#include <array>
#include <cmath>

#include "tools/datagen/music.h"
#include "tools/datagen/music_synth.h"

namespace {

using namespace s3m_format;
using synth::Rng;
using synth::Wave;

// bass, lead, pad and pluck are tuned by kRate / kCycle, about 261.3 Hz, so changing one constant
// without the other detunes them.
constexpr double kRate = 16726.0;  // sample rate of every instrument; C-4 plays it back unchanged
constexpr int kCycle = 64;         // samples per cycle of the pitched instruments: C-4 = 261 Hz

// Events carry these 1-based numbers, so they must follow the push_back order in make_instruments.
enum Ins : uint8_t { kKick = 1, kSnare, kHat, kCrash, kBass, kLead, kPad, kPluck, kInsCount = 8 };
// The same order is used by the sides and pans tables in compose_song.
enum Chan : uint8_t { chKick, chSnare, chHat, chBass, chLead, chPad1, chPad2, chPad3, chArp, chCrash, chEcho, kChans };

constexpr std::array<std::array<int, 7>, 5> kScales = {{
    {0, 2, 3, 5, 7, 8, 10},  // minor
    {0, 2, 3, 5, 7, 9, 10},  // dorian
    {0, 2, 4, 5, 7, 9, 11},  // major
    {0, 1, 3, 5, 7, 8, 10},  // phrygian
    {0, 2, 4, 5, 7, 9, 10},  // mixolydian
}};
// Scale degree of the chord root in bars 0 to 3, counted from 0. In minor, {0, 5, 3, 4} puts the
// roots 0, 8, 5 and 7 semitones above the key.
constexpr std::array<std::array<int, 4>, 6> kProgressions = {{
    {0, 5, 3, 4}, {0, 3, 4, 4}, {0, 6, 5, 6}, {0, 0, 3, 4}, {0, 5, 6, 4}, {0, 3, 0, 4},
}};

// ---- instruments ----

Instrument make_instrument(const Wave& w, uint8_t volume, int loop_cycles = 0) {
  Instrument ins;
  ins.data = synth::to_u8(w);
  ins.volume = volume;
  ins.c2_speed = static_cast<uint32_t>(kRate);
  if (loop_cycles > 0) {
    ins.loop = true;
    ins.loop_end = static_cast<uint32_t>(ins.data.size());
    // The loop is the tail of the sample: the bass has 9984 samples and 16 loop cycles, so it
    // repeats from 8960. A sample shorter than its loop would wrap this unsigned subtraction.
    ins.loop_begin = ins.loop_end - static_cast<uint32_t>(loop_cycles * kCycle);
  }
  return ins;
}

// A pitched tone at C-4: `harmonic(k, t)` gives the amplitude of harmonic k
// at time t. The body decays into a sustained loop of whole cycles.
template <typename HarmFn>
Wave pitched(double seconds, int harmonics, HarmFn harmonic) {
  const double f0 = kRate / kCycle;
  // Whole cycles let the end of the sample meet the loop start in phase: 0.6 s is 10035 samples,
  // cut to 156 * 64 = 9984.
  int total = static_cast<int>(seconds * kRate) / kCycle * kCycle;
  Wave w(static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) {
    double t = i / kRate;
    double v = 0;
    for (int k = 1; k <= harmonics; ++k) v += harmonic(k, t) * std::sin(2 * synth::kPi * k * f0 * t);
    w[static_cast<size_t>(i)] = static_cast<float>(v);
  }
  synth::normalize(w, 0.9);
  return w;
}

std::vector<Instrument> make_instruments(const SongPlan& plan) {
  // A seed of its own keeps the timbres apart from the composer's draws. The noises and the pluck
  // share this sequence, so an added or reordered draw changes the sounds after it.
  Rng rng(plan.seed * 7919u + 17u);
  std::vector<Instrument> out;
  // Kick: a falling sine with a click.
  Wave kick = synth::osc(0.32, kRate, 0, [](double t) { return 45 + 120 * std::exp(-t * 28); });
  synth::shape(kick, kRate, synth::decay_env(0.002, 0.11));
  Wave click = synth::noise(0.01, kRate, rng);
  synth::shape(click, kRate, synth::decay_env(0.0005, 0.003));
  synth::add(kick, click, 0.4);
  // The click is added on top of the body, so the sum is scaled back to avoid clamping in to_u8.
  synth::normalize(kick);
  out.push_back(make_instrument(kick, 64));
  // Snare: body tone plus band-limited noise.
  Wave snare = synth::osc(0.25, kRate, 3, [](double t) { return 190 - 40 * t; });
  synth::shape(snare, kRate, synth::decay_env(0.001, 0.05));
  Wave rattle = synth::noise(0.25, kRate, rng);
  synth::highpass(rattle, kRate, 900);
  synth::shape(rattle, kRate, synth::decay_env(0.001, 0.07));
  synth::add(snare, rattle, 1.3);
  synth::normalize(snare);
  out.push_back(make_instrument(snare, 56));
  // Closed hat.
  Wave hat = synth::noise(0.09, kRate, rng);
  synth::highpass(hat, kRate, 5000);
  synth::shape(hat, kRate, synth::decay_env(0.0005, 0.018));
  synth::normalize(hat);
  out.push_back(make_instrument(hat, 40));
  // Crash.
  Wave crash = synth::noise(1.1, kRate, rng);
  synth::highpass(crash, kRate, 2500);
  synth::shape(crash, kRate, synth::decay_env(0.002, 0.35));
  synth::normalize(crash);
  out.push_back(make_instrument(crash, 40));
  // Bass: a filtered saw whose brightness falls into the sustain.
  Wave bass = pitched(0.6, 12, [](int k, double t) {
    // bright falls from 1 towards 0.35, so harmonic 2 drops from 0.5 to about 0.18 while the
    // fundamental stays at 1.
    double bright = 0.35 + 0.65 * std::exp(-t * 9);
    return std::pow(bright, k - 1) / k;
  });
  out.push_back(make_instrument(bass, 60, 16));
  // Lead: timbre chosen by the song.
  const int timbre = plan.lead_timbre;
  Wave lead = pitched(0.5, 14, [timbre](int k, double t) {
    // The level settles at 0.7 instead of zero because the loop goes on sounding as the sample
    // ends.
    double env = 0.7 + 0.3 * std::exp(-t * 6);
    switch (timbre) {
      case 0: return (k % 2) ? env / k : 0.0;                                     // square
      case 1: return env / k;                                                     // saw
      case 2: return env * std::exp(-0.35 * k) * (1 + 0.5 * std::sin(t * 9 + k));  // brass
      default: return k == 1 ? env : (k == 2 ? 0.25 * env : (k == 3 ? 0.12 : 0.0));  // soft
    }
  });
  out.push_back(make_instrument(lead, 48, 24));
  // Pad: slow attack, detuned partials beating gently across the loop.
  Wave pad = pitched(1.2, 6, [](int k, double t) {
    double attack = std::min(1.0, t / 0.35);
    return attack * (k == 1 ? 1.0 : 0.5 / k) * (1 + 0.2 * std::sin(2 * synth::kPi * 1.0 * t * k));
  });
  // The 64-cycle loop begins at about 0.95 s, past the 0.35 s attack, so the fade-in is not
  // repeated.
  out.push_back(make_instrument(pad, 36, 64));
  // Pluck: a plucked string (Karplus-Strong) on a cycle of 64 samples.
  Wave pluck(static_cast<size_t>(0.7 * kRate));
  std::vector<float> line(kCycle);
  for (auto& v : line) v = rng.bipolar();
  for (size_t i = 0; i < pluck.size(); ++i) {
    size_t j = i % kCycle;
    float next = line[(j + 1) % kCycle];
    pluck[i] = line[j];
    // The slot becomes 0.994 times the mean of itself and its neighbour, which damps high
    // harmonics faster than low ones. The line is rewritten in place, so slot 63 reads slot 0
    // after its update.
    line[j] = 0.497f * (line[j] + next);
  }
  synth::normalize(pluck, 0.9);
  out.push_back(make_instrument(pluck, 44));
  out[kKick - 1].name = "kick";
  out[kSnare - 1].name = "snare";
  out[kHat - 1].name = "hat";
  out[kCrash - 1].name = "crash";
  out[kBass - 1].name = "bass";
  out[kLead - 1].name = "lead";
  out[kPad - 1].name = "pad";
  out[kPluck - 1].name = "pluck";
  return out;
}

// ---- patterns ----

Event hit(uint8_t channel, int n, uint8_t ins, int volume = -1) {
  Event e;
  e.channel = channel;
  e.note = n;
  e.instrument = ins;
  e.volume = volume;
  return e;
}

uint8_t note_byte(int semis) {
  semis = std::clamp(semis, 12, 8 * 12 + 11);
  return note(semis / 12, semis % 12);
}

// Switches for the layers of one four-bar pattern. fill and soft_drums act through drums(), so
// they do nothing when drums is off. compose_song fills the struct by position, so field order
// matters.
struct Section {
  bool drums, bass, pad, arp, lead, crash, fill, soft_drums;
  int motif;  // which lead motif
};

// Writes a song's patterns from three motifs drawn in the constructor. pattern() draws nothing
// random, so sections with the same motif share a melody and may be built in any order. The plan
// is held by reference and must outlive the composer. Its scale (0 to 4), progression (0 to 5) and
// drums (0 to 3) index tables unchecked.
class Composer {
 public:
  explicit Composer(const SongPlan& p) : plan_(p), rng_(p.seed) {
    for (auto& m : motifs_) m = make_motif();
  }

  Pattern pattern(const Section& s) {
    Pattern p;
    for (int bar = 0; bar < 4; ++bar) {
      int degree = kProgressions[static_cast<size_t>(plan_.progression)][static_cast<size_t>(bar)];
      int row0 = bar * 16;
      bool fill = s.fill && bar == 3;
      if (s.drums) drums(p, row0, fill, s.soft_drums);
      if (s.crash && bar == 0) p.rows[0].push_back(hit(chCrash, note(4, 0), kCrash, 44));
      if (s.bass) bass(p, row0, degree);
      if (s.pad) pad(p, row0, degree, s.drums ? 26 : 36);
      if (s.arp) arp(p, row0, degree, s.drums ? 30 : 24);
      if (s.lead) lead(p, row0, bar, degree, s.motif);
    }
    return p;
  }

 private:
  struct MotifNote {
    int row;     // within two bars
    int step;    // scale steps above the chord root
    int length;  // rows
  };
  using Motif = std::vector<MotifNote>;

  // Turns a scale degree, which may be negative, into semitones. With root 0 in minor, degree 9 in
  // octave 5 gives 6 * 12 + 3 = 75.
  int scale_note(int degree, int octave) const {
    const auto& sc = kScales[static_cast<size_t>(plan_.scale)];
    // Division truncates towards zero, so a negative degree needs one octave less unless it
    // divides evenly: -2 gives oct -1 and d 5, -7 gives -1 and 0.
    int oct = degree / 7 + (degree < 0 && degree % 7 ? -1 : 0);
    int d = degree - oct * 7;
    return (octave + oct) * 12 + plan_.root + sc[static_cast<size_t>(d)];
  }

  // Builds a two-bar melody in two halves, each with a random rhythm and a random walk over scale
  // steps. The second half starts out from step 2, a third above the root.
  Motif make_motif() {
    static const int kRhythms[4][8] = {
        {0, 4, 6, 8, 12, -1, -1, -1}, {0, 2, 4, 8, 10, 12, 14, -1}, {0, 6, 8, 14, -1, -1, -1, -1},
        {0, 3, 6, 8, 11, 12, -1, -1}};
    Motif m;
    for (int half = 0; half < 2; ++half) {
      const int* r = kRhythms[rng_.below(4)];
      int step = half ? 2 : 0;
      int count = 0;
      while (count < 8 && r[count] >= 0) ++count;
      for (int i = 0; i < count; ++i) {
        // A note lasts until the next in its half, the last one until row 16: rhythm 0, 6, 8, 14
        // gives lengths 6, 2, 6, 2.
        int len = (i + 1 < count ? r[i + 1] : 16) - r[i];
        if (i > 0) step += rng_.below(5) - 2;
        // On rows 0 and 8 the limited step is then rounded to an even one towards zero, 7 to 6 and
        // -1 to 0. The walk continues from the rounded value.
        step = std::clamp(step, -2, 7);
        // Strong beats land on chord tones.
        if (r[i] % 8 == 0) step = (step / 2) * 2;
        m.push_back({half * 16 + r[i], step, len});
      }
    }
    return m;
  }

  void drums(Pattern& p, int row0, bool fill, bool soft) {
    int v = soft ? 36 : 64;
    auto kick = [&](int r, int vol) { p.rows[row0 + r].push_back(hit(chKick, note(4, 0), kKick, vol * v / 64)); };
    auto snare = [&](int r, int vol) { p.rows[row0 + r].push_back(hit(chSnare, note(4, 0), kSnare, vol * v / 64)); };
    auto hat = [&](int r, int vol) { p.rows[row0 + r].push_back(hit(chHat, note(4, 0), kHat, vol * v / 64)); };
    switch (plan_.drums) {
      case 0:  // rock
        kick(0, 64), kick(8, 60), kick(10, 44), snare(4, 56), snare(12, 56);
        for (int r = 0; r < 16; r += 2) hat(r, r % 4 ? 24 : 40);
        break;
      case 1:  // four on the floor, open off-beats
        for (int r = 0; r < 16; r += 4) kick(r, 64), hat(r + 2, 44);
        snare(4, 48), snare(12, 48);
        for (int r = 1; r < 16; r += 2) hat(r, 16);
        break;
      case 2:  // broken beat
        kick(0, 64), kick(6, 52), kick(10, 58), snare(4, 56), snare(12, 56), snare(7, 20), snare(15, 22);
        for (int r = 0; r < 16; ++r)
          if (r != 4 && r != 12) hat(r, r % 2 ? 18 : 32);
        break;
      default:  // half-time
        kick(0, 64), kick(3, 46), kick(10, 56), snare(8, 60);
        for (int r = 0; r < 16; r += 2) hat(r, r % 4 ? 22 : 36);
        break;
    }
    if (fill) {
      // Snare and hat are cleared first so the roll does not double events on the snare channel;
      // the kick stays. At full level the volume climbs from 24 to 59.
      for (int r = 8; r < 16; ++r) {
        auto& row = p.rows[row0 + r];
        std::erase_if(row, [](const Event& e) { return e.channel == chSnare || e.channel == chHat; });
        row.push_back(hit(chSnare, note(4, 0), kSnare, (24 + 5 * (r - 8)) * v / 64));
      }
    }
  }

  // Plays root, octave and fifth in a figure chosen by the drum style, so bass and drums change
  // together. The fifth is taken four scale steps up, which keeps it in the scale.
  void bass(Pattern& p, int row0, int degree) {
    int root = scale_note(degree, 2);
    int fifth = scale_note(degree + 4, 2);
    static const int kFigures[4][8][2] = {
        // row, 0 root / 1 octave / 2 fifth
        {{0, 0}, {3, 0}, {6, 1}, {8, 0}, {10, 2}, {12, 0}, {14, 1}, {-1, 0}},
        {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 2}, {14, 1}},
        {{0, 0}, {6, 0}, {8, 2}, {14, 1}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}},
        {{0, 0}, {4, 1}, {7, 0}, {10, 2}, {12, 0}, {-1, 0}, {-1, 0}, {-1, 0}}};
    const auto& fig = kFigures[plan_.drums];
    for (const auto& f : fig) {
      if (f[0] < 0) break;
      int n = f[1] == 0 ? root : f[1] == 1 ? root + 12 : fifth;
      p.rows[row0 + f[0]].push_back(hit(chBass, note_byte(n), kBass, f[0] % 8 == 0 ? 60 : 46));
    }
  }

  void pad(Pattern& p, int row0, int degree, int volume) {
    const uint8_t chans[3] = {chPad1, chPad2, chPad3};
    // Steps 0, 2 and 4 form the triad, one note per pad channel. The pad sample loops, so one
    // strike on the first row can hold through the bar.
    for (int k = 0; k < 3; ++k) p.rows[row0].push_back(hit(chans[k], note_byte(scale_note(degree + 2 * k, 4)), kPad, volume));
  }

  void arp(Pattern& p, int row0, int degree, int volume) {
    static const int kOrder[8] = {0, 2, 4, 7, 4, 2, 0, 4};
    for (int r = 0; r < 16; r += 2)
      p.rows[row0 + r].push_back(hit(chArp, note_byte(scale_note(degree + kOrder[r / 2], 5)), kPluck, volume));
  }

  // Plays half a motif, moved to the bar's chord: bars 0 and 2 take motif rows 0 to 15, bars 1 and
  // 3 take rows 16 to 31.
  void lead(Pattern& p, int row0, int bar, int degree, int which) {
    const Motif& m = motifs_[static_cast<size_t>(which) % motifs_.size()];
    int half = bar % 2;
    for (const MotifNote& n : m) {
      if (n.row / 16 != half) continue;
      int r = row0 + n.row % 16;
      // The last bar answers the first: lift the phrase end by a step.
      int step = n.step + (bar == 3 && n.row % 16 >= 8 ? 1 : 0);
      uint8_t nb = note_byte(scale_note(degree + step, 5));
      p.rows[r].push_back(hit(chLead, nb, kLead, 50));
      // The echo has its own channel, so it does not cut off the lead; it is dropped where it
      // would pass row 63.
      if (r + 3 < 64) p.rows[r + 3].push_back(hit(chEcho, nb, kLead, 18));
      if (n.length >= 6) {  // held notes get a gentle vibrato
        // Vibrato starts two rows after the note and stops before its last row: length 6 gives k =
        // 2 to 4.
        for (int k = 2; k < n.length - 1 && r + k < 64; ++k) {
          Event v;
          v.channel = chLead;
          v.command = cmd('H');
          v.param = 0x42;
          p.rows[r + k].push_back(v);
        }
      } else if (n.length >= 3 && r + n.length - 1 < 64) {  // a short release before the next note
        // A volume without a note lowers the lead already sounding from 50 to 20. A note of length
        // 4 on row 8 gets this on row 11; two-row notes get no release.
        Event off;
        off.channel = chLead;
        off.volume = 20;
        p.rows[r + n.length - 1].push_back(off);
      }
    }
  }

  const SongPlan& plan_;
  Rng rng_;
  std::array<Motif, 3> motifs_;
};

}  // namespace

// Builds a whole song: channels, instruments, eight patterns, then the order list that strings
// them together. The plan's seed drives the random choices, so the same plan gives the same song.
s3m_format::Module compose_song(const SongPlan& plan) {
  Module m;
  m.title = plan.entry;
  m.tempo = plan.tempo;
  m.speed = plan.speed;
  m.global_volume = 64;
  // Channel sides and stereo positions (pan nibble 0 = right only, 15 = left only).
  const uint8_t sides[kChans] = {0, 8, 9, 1, 2, 10, 3, 11, 4, 12, 13};
  const uint8_t pans[kChans] = {8, 7, 4, 8, 10, 11, 8, 4, 3, 6, 5};
  m.has_pan_table = true;
  for (int c = 0; c < kChans; ++c) {
    m.channels[static_cast<size_t>(c)] = sides[c];
    m.pan_table[static_cast<size_t>(c)] = static_cast<uint8_t>(kPanTableUse | pans[c]);
  }
  m.instruments = make_instruments(plan);

  Composer composer(plan);
  //                      drums bass  pad   arp   lead  crash fill  soft  motif
  const Section kIntro = {true, false, true, false, false, true, false, true, 0};
  const Section kVerse = {true, true, true, false, false, false, true, false, 0};
  const Section kVerseLead = {true, true, true, false, true, false, false, false, 0};
  const Section kVerseLead2 = {true, true, true, false, true, false, true, false, 1};
  const Section kChorus = {true, true, true, true, true, true, false, false, 2};
  const Section kChorus2 = {true, true, true, true, true, false, true, false, 1};
  const Section kBreak = {false, false, true, true, false, false, false, false, 0};
  const Section kBridge = {true, true, false, true, false, true, true, true, 0};
  for (const Section& s : {kIntro, kVerse, kVerseLead, kVerseLead2, kChorus, kChorus2, kBreak, kBridge})
    m.patterns.push_back(composer.pattern(s));
  // These values index m.patterns, so they must keep the order of the list pushed above.
  enum { pIntro, pVerse, pLead, pLead2, pChorus, pChorus2, pBreak, pBridge };
  const int kForm[] = {pIntro, pVerse, pVerse, pLead, pLead2, pChorus, pChorus2, pVerse,
                       pLead,  pLead2, pChorus, pChorus2, pBreak, pBridge, pChorus, pChorus2};
  m.orders.push_back(pIntro);
  // Repeats the form until plan.orders is reached, with at most two orders beyond it. For 20, the
  // first pass reaches 17 and the second stops at 22; for 17, one pass is enough.
  while (static_cast<int>(m.orders.size()) < plan.orders)
    for (int p : kForm)
      if (static_cast<int>(m.orders.size()) < plan.orders + 2) m.orders.push_back(static_cast<uint8_t>(p));
  // A calm order becomes the break, and the bridge after it brings back soft drums. Where two
  // entries claim the same slot, the later one in calm_orders wins; positions past the end are
  // skipped.
  for (int o : plan.calm_orders) {
    if (o >= static_cast<int>(m.orders.size())) continue;
    m.orders[static_cast<size_t>(o)] = pBreak;
    if (o + 1 < static_cast<int>(m.orders.size())) m.orders[static_cast<size_t>(o + 1)] = pBridge;
  }
  return m;
}
