// The effect banks: every sound synthesised here, at the rate the game plays
// it back (the pitch factor its callers pass), as XM instruments.
#include <cmath>
#include <functional>

#include "tools/datagen/music.h"
#include "tools/datagen/music_synth.h"

namespace {

using synth::kPi;
using synth::Rng;
using synth::Wave;

// Playback rate of an effect sample with relative note `rel` at pitch factor
// `factor`: the game's base pitch is about 8315 source bytes a second at
// relative note 0, times the factor.
double play_rate(double factor, int rel) { return 8315.0 * factor * std::pow(2.0, rel / 12.0); }

// Inverse of play_rate: the whole-semitone relative note whose playback rate comes nearest to
// `target`. For factor 5.0 and target 22050, 12 * log2(22050 / 41575) is about -10.98, so -11,
// which plays at about 22024 a second. Both arguments must be positive for the logarithm, and the
// clamp keeps the result within the int8_t that build casts it to.
int relative_for(double factor, double target) {
  return std::clamp(static_cast<int>(std::lround(12.0 * std::log2(target / (8315.0 * factor)))), -48, 48);
}

// One bank entry. The tables below fill it by position, so the order of these fields matters.
// build works out the rate from `factor` and calls `make` once with it.
struct Fx {
  double factor;  // the pitch factor the game plays it at
  // When set, build repeats the whole wave and leaves its ends unfaded, so `make` must return
  // something whose end runs into its start.
  bool loop = false;
  bool sixteen = false;
  std::function<Wave(double rate, Rng& rng)> make;
};

// Blends the tail into the head so the loop point is seamless.
Wave loopable(Wave w, double rate, double xfade = 0.04) {
  // Capping the fade at a third of the wave keeps the head and the tail from overlapping, and a
  // very short wave simply gets x = 0 and no blending.
  size_t x = std::min(w.size() / 3, static_cast<size_t>(xfade * rate));
  size_t n = w.size() - x;
  for (size_t i = 0; i < x; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(x);
    // At i = 0 the gain g is 0, so the new first sample is the old w[n], the very one that
    // followed w[n - 1], which becomes the last sample. The jump back is therefore as smooth as
    // the original wave was there.
    w[i] = w[i] * g + w[n + i] * (1 - g);
  }
  // The tail now lives in the head, so it is cut off and the result is shorter: 1.2 seconds with
  // the default fade becomes about 1.16.
  w.resize(n);
  return w;
}

// A steady pitch under an attack and decay envelope; `shape` is passed straight to the oscillator
// as its waveform number.
Wave tone(double seconds, double rate, int shape, double f, double attack, double tau) {
  Wave w = synth::osc(seconds, rate, shape, [f](double) { return f; });
  synth::shape(w, rate, synth::decay_env(attack, tau));
  return w;
}

// Filtered noise with a fixed 2 ms attack. A cutoff of 0 in `lp` or `hp` leaves that filter out,
// as the low layer of gunshot does with `hp`.
Wave noise_burst(double seconds, double rate, Rng& rng, double lp, double hp, double tau) {
  Wave w = synth::noise(seconds, rate, rng);
  if (lp > 0) synth::lowpass(w, rate, lp);
  if (hp > 0) synth::highpass(w, rate, hp);
  synth::shape(w, rate, synth::decay_env(0.002, tau));
  return w;
}

// Sums four partials at inharmonic ratios. Higher ones are quieter and, through tau / p[0], die
// sooner: for f = 1046 and tau = 0.35 the second sounds at about 2887 Hz with a decay constant of
// about 0.127 s.
Wave bell(double seconds, double rate, double f, double tau) {
  Wave w = synth::silence(seconds, rate);
  const double partials[][2] = {{1.0, 1.0}, {2.76, 0.5}, {5.4, 0.25}, {8.93, 0.12}};
  for (const auto& p : partials) synth::add(w, tone(seconds, rate, 0, f * p[0], 0.001, tau / p[0]), p[1]);
  return w;
}

// Noise that grows duller as it fades, over a low thump. `body` is how far the cutoff starts above
// its floor of 120 Hz: with 1400 it begins at 1520 and is down to about 635 after a quarter of a
// second.
Wave explosion(double seconds, double rate, Rng& rng, double body) {
  Wave w = synth::noise(seconds, rate, rng);
  synth::lowpass(w, rate, [body](double t) { return 120 + body * std::exp(-t * 4); });
  synth::shape(w, rate, synth::decay_env(0.004, seconds / 3.5));
  // The thump drops from 95 Hz towards 35 Hz. Its length is fixed at 0.4 s whatever `seconds` is,
  // so in the short thuds it outlasts the noise.
  Wave thump = synth::osc(0.4, rate, 0, [](double t) { return 35 + 60 * std::exp(-t * 12); });
  synth::shape(thump, rate, synth::decay_env(0.002, 0.12));
  // The low-pass takes away a varying share of the noise, so its level is reset before the thump
  // goes in; otherwise the 0.8 would mean a different balance for each `body`.
  synth::normalize(w);
  synth::add(w, thump, 0.8);
  synth::soft_clip(w, 1.6);
  return w;
}

// A voice-like vowel: a buzzing glottal source through two formants.
Wave vowel(double seconds, double rate, std::function<double(double)> pitch, double f1, double f2, Rng& rng) {
  // The pitch curve gets a 1% vibrato at 37 radians a second, just under 6 Hz.
  Wave src = synth::osc(seconds, rate, 1, [&](double t) { return pitch(t) * (1 + 0.01 * std::sin(t * 37)); });
  Wave breath = synth::noise(seconds, rate, rng);
  synth::add(src, breath, 0.08);
  // Each formant filters its own copy of the source and the results are summed. Running one filter
  // after the other would leave little of either band.
  Wave a = src, b = src;
  synth::bandpass(a, rate, f1, 6);
  synth::bandpass(b, rate, f2, 8);
  synth::add(a, b, 0.6);
  // Rises over the first 0.03 s and falls over the last 0.12 s, reaching zero exactly at
  // `seconds`. A 0.22 s syllable is at full level from 0.03 to 0.10.
  synth::shape(a, rate, [seconds](double t) { return std::min(1.0, t / 0.03) * std::min(1.0, (seconds - t) / 0.12); });
  return a;
}

// A vowel whose pitch slides down to 55% of `top` with a 30 Hz wobble on it: 620 ends near 341
// before the wobble is counted.
Wave scream(double rate, Rng& rng, double top, double seconds) {
  return vowel(seconds, rate, [top, seconds](double t) { return top * (1.0 - 0.45 * t / seconds) + 30 * std::sin(t * 40); },
               900, 1500, rng);
}

// Two noise layers: a bright one between 400 Hz and `crack` that dies quickly, and one below 500
// Hz that decays half as fast. Both draw from the same generator, so swapping the two statements
// changes the sound.
Wave gunshot(double rate, Rng& rng, double crack) {
  Wave w = noise_burst(0.16, rate, rng, crack, 400, 0.025);
  Wave body = noise_burst(0.16, rate, rng, 500, 0, 0.05);
  synth::add(w, body, 0.8);
  synth::soft_clip(w, 2.0);
  return w;
}

// An idling engine: firing pulses at `fire` Hz with a burble over `lope`
// firings; whole cycles only, so it loops without a seam.
Wave engine(double rate, Rng& rng, double fire, int lope, double roughness, double bright, double whine) {
  // A firing is rounded to whole samples, which moves the pitch slightly: 52 Hz at a rate of about
  // 22024 gives 424 samples, or 51.9 Hz.
  int period = static_cast<int>(std::lround(rate / fire));
  // A multiple of `lope`, so the pattern of uneven firings is complete when the loop restarts; a
  // lope of 3 gives 18 firings.
  int cycles = lope * 6;
  // One firing's worth of noise, reused in every firing. It repeats with the engine's period
  // instead of sounding as a steady hiss.
  std::vector<float> grit(static_cast<size_t>(period));
  for (auto& g : grit) g = rng.bipolar();
  std::vector<float> lope_gain(static_cast<size_t>(lope));
  for (auto& g : lope_gain) g = 0.75f + 0.25f * rng.uniform();
  Wave w(static_cast<size_t>(period * cycles));
  for (int c = 0; c < cycles; ++c) {
    for (int i = 0; i < period; ++i) {
      // t is the fraction of the current firing, not seconds. `bright` and `whine` therefore count
      // cycles per firing, and whole numbers bring their sines back to zero at each boundary. A
      // whine of 7 at 60 firings a second is about 420 Hz.
      double t = static_cast<double>(i) / period;
      double pulse = std::exp(-t * 5) * std::sin(2 * kPi * t * bright) + 0.6 * std::sin(2 * kPi * t);
      double v = lope_gain[static_cast<size_t>(c % lope)] * (pulse + roughness * grit[static_cast<size_t>(i)] * std::exp(-t * 3));
      if (whine > 0) v += 0.25 * std::sin(2 * kPi * t * whine);
      w[static_cast<size_t>(c * period + i)] = static_cast<float>(v);
    }
  }
  synth::lowpass(w, rate, 3500);
  // A second pass over the first cycles settles the filter state across the loop point.
  synth::normalize(w, 0.9);
  return w;
}

// Two tones on a common base so whole base cycles loop cleanly.
Wave horn(double rate, double base, int h1, int h2) {
  int period = static_cast<int>(std::lround(rate / base));
  // The base is recomputed from the rounded period so that every harmonic fits a whole number of
  // cycles into it. Using `base` itself would leave a small step at the loop point.
  double fb = rate / period;
  Wave w(static_cast<size_t>(period * 40));
  for (size_t i = 0; i < w.size(); ++i) {
    double t = i / rate;
    double v = 0;
    // Four harmonics of each tone, weakening as 1/k. With a base of 105 and multiples 4 and 5 the
    // two notes are about 420 and 525 Hz.
    for (int k = 1; k <= 4; ++k) v += (std::sin(2 * kPi * fb * h1 * k * t) + std::sin(2 * kPi * fb * h2 * k * t)) / k;
    w[i] = static_cast<float>(v);
  }
  synth::soft_clip(w, 0.8);
  synth::normalize(w, 0.85);
  return w;
}

// A squeal wavering by 120 Hz around 1700, five times a second, with band-passed hiss over it.
// Unlike engine and horn it isn't built from whole cycles, so it needs the crossfade of loopable.
Wave screech(double rate, Rng& rng) {
  Wave squeal = synth::osc(1.2, rate, 3, [](double t) { return 1700 + 120 * std::sin(2 * kPi * 5 * t); });
  Wave hiss = synth::noise(1.2, rate, rng);
  synth::bandpass(hiss, rate, 2200, 3);
  synth::normalize(hiss);
  synth::add(squeal, hiss, 0.7);
  synth::normalize(squeal, 0.85);
  return loopable(squeal, rate);
}

// Glides by equal ratios in equal times, up or down, so both ends must be above zero. From 180 to
// 2400 the midpoint is about 657 Hz, not 1290. The half-sine envelope starts and ends at silence
// and peaks halfway.
Wave sweep(double seconds, double rate, double from, double to, int shape_kind = 0) {
  Wave w = synth::osc(seconds, rate, shape_kind, [=](double t) { return from * std::pow(to / from, t / seconds); });
  synth::shape(w, rate, [seconds](double t) { return std::sin(kPi * t / seconds); });
  return w;
}

// Starts a note every `each` seconds but lets it last 2.5 times that, so neighbours overlap. Four
// notes at 0.1 start at 0, 0.1, 0.2 and 0.3 s, and the last ends at 0.55.
Wave notes(double rate, std::initializer_list<double> freqs, double each, int shape_kind, double tau) {
  Wave w;
  size_t at = 0;
  for (double f : freqs) {
    Wave n = tone(each * 2.5, rate, shape_kind, f, 0.004, tau);
    synth::add(w, n, 1.0, at);
    at += static_cast<size_t>(each * rate);
  }
  return w;
}

// A tiny pitched tap with noise above 2000 Hz on its front. Both decays scale with `seconds`, the
// noise dying twice as fast as the tone.
Wave click(double rate, Rng& rng, double f, double seconds) {
  Wave w = tone(seconds, rate, 0, f, 0.0005, seconds / 4);
  synth::add(w, noise_burst(seconds, rate, rng, 0, 2000, seconds / 8), 0.5);
  return w;
}

// Turns a list into a module, one instrument per entry in list order, so an entry's position is
// its number in the bank.
xm_format::Module build(const char* title, const std::vector<Fx>& list, uint32_t seed) {
  xm_format::Module m;
  m.title = title;
  for (size_t i = 0; i < list.size(); ++i) {
    const Fx& fx = list[i];
    // Each effect has its own generator, seeded from its position. Changing how many values one
    // sound draws leaves the others as they were, but inserting or moving an entry reseeds those
    // whose positions change.
    Rng rng(seed + static_cast<uint32_t>(i) * 7717u);
    int rel = relative_for(fx.factor, 22050.0);
    // The wave is made at the same rate it will be played at, which is what makes the hertz and
    // seconds in the tables come out true.
    Wave w = fx.make(play_rate(fx.factor, rel), rng);
    // Every sound is brought to the same peak here, so levels inside a `make` function matter only
    // relative to each other.
    synth::normalize(w, 0.92);
    // Looped sounds keep their ends, because a fade would be heard as a dip each time round.
    if (!fx.loop) synth::fade_edges(w, play_rate(fx.factor, rel));
    xm_format::Instrument ins;
    ins.name = std::string(title) + " " + std::to_string(i + 1);
    xm_format::Sample& s = ins.sample;
    s.sixteen_bit = fx.sixteen;
    if (fx.sixteen)
      s.pcm16 = synth::to_s16(w);
    else
      s.pcm8 = synth::to_s8(w);
    s.relative_note = static_cast<int8_t>(rel);
    s.volume = 64;
    if (fx.loop) {
      s.loop_type = xm_format::kTypeLoopForward;
      s.loop_start = 0;
      // Counted in samples of the wave, the same for 8-bit and 16-bit data.
      s.loop_length = static_cast<uint32_t>(w.size());
    }
    // `s` refers into `ins`, so every field has to be filled in before this move.
    m.instruments.push_back(std::move(ins));
  }
  return m;
}

// Pitch factors shared by groups of race effects. They have to agree with what the player passes:
// a sound made for 5.0 but played at 2.5 comes out an octave low and twice as long.
constexpr double kRaceCue = 5.0, kRaceHit = 2.2, kRaceWeapon = 2.0625, kRaceBoard = 2.5;

}  // namespace

// The numbers in the comments are the instrument numbers and follow from position alone, so a new
// effect belongs at the end.
xm_format::Module race_effect_bank() {
  std::vector<Fx> fx = {
      /* 1 damage alarm */ {kRaceCue, false, false, [](double r, Rng&) {
         Wave w;
         for (int k = 0; k < 4; ++k) synth::append(w, tone(0.14, r, 2, k % 2 ? 660 : 880, 0.002, 0.5));
         return w; }},
      /* 2 last lap bell */ {kRaceCue, false, true, [](double r, Rng&) {
         Wave w = synth::silence(1.4, r);
         // Strokes start at 0, 0.22 and 0.44 s and ring for 0.9 s each, so the last is over at
         // 1.34, inside the 1.4 s of silence laid down first.
         for (int k = 0; k < 3; ++k) synth::add(w, bell(0.9, r, 1046, 0.35), 1.0, static_cast<size_t>(k * 0.22 * r));
         return w; }},
      /* 3 engine start */ {kRaceCue, false, true, [](double r, Rng& g) {
         Wave crank = synth::osc(0.5, r, 1, [](double t) { return 55 + 10 * std::sin(2 * kPi * 11 * t); });
         // The loudness swings at the same 11 Hz as the pitch, down to silence and back, which
         // gives the separate turns of the starter.
         synth::shape(crank, r, [](double t) { return 0.5 + 0.5 * std::sin(2 * kPi * 11 * t); });
         Wave rev = synth::osc(0.7, r, 1, [](double t) { return 60 + 160 * std::sin(kPi * t / 0.7); });
         synth::add(rev, synth::noise(0.7, r, g), 0.2);
         synth::lowpass(rev, r, 1800);
         synth::shape(rev, r, [](double t) { return std::min(1.0, t / 0.05) * std::min(1.0, (0.7 - t) / 0.2); });
         synth::append(crank, rev);
         return crank; }},
      /* 4 lap record */ {kRaceCue, false, false, [](double r, Rng&) { return notes(r, {523, 659, 784, 1046}, 0.1, 2, 0.25); }},
      /* 5 race over */ {kRaceCue, false, true, [](double r, Rng&) {
         Wave w = notes(r, {392, 523, 659}, 0.12, 2, 0.2);
         // 0.36 s is where a fourth note would fall after three spaced 0.12 s apart; the two held
         // tones land there together.
         synth::add(w, tone(1.0, r, 1, 784, 0.01, 0.4), 0.6, static_cast<size_t>(0.36 * r));
         synth::add(w, tone(1.0, r, 1, 523, 0.01, 0.4), 0.6, static_cast<size_t>(0.36 * r));
         synth::lowpass(w, r, 4000);
         return w; }},
      /* 6 warp pickup */ {kRaceCue, false, false, [](double r, Rng&) {
         Wave w = sweep(0.8, r, 180, 2400, 3);
         // 240 to 180 and 3200 to 2400 are both 4 to 3, so the two sweeps stay the same interval
         // apart all the way up.
         synth::add(w, sweep(0.8, r, 240, 3200, 0), 0.5);
         return w; }},
      /* 7 scream */ {kRaceCue, false, false, [](double r, Rng& g) { return scream(r, g, 620, 0.6); }},
      /* 8 scream */ {kRaceCue, false, false, [](double r, Rng& g) { return scream(r, g, 520, 0.5); }},
      /* 9 scream */ {kRaceCue, false, false, [](double r, Rng& g) { return scream(r, g, 760, 0.7); }},
      /* 10 crash thud */ {kRaceHit, false, false, [](double r, Rng& g) { return explosion(0.45, r, g, 500); }},
      /* 11 crash metal */ {kRaceHit, false, false, [](double r, Rng& g) {
         Wave w = noise_burst(0.6, r, g, 3000, 200, 0.12);
         synth::add(w, bell(0.6, r, 310, 0.15), 0.7);
         return w; }},
      /* 12 glass */ {kRaceHit, false, false, [](double r, Rng& g) {
         Wave w = noise_burst(0.5, r, g, 0, 3000, 0.08);
         for (int k = 0; k < 5; ++k) {
           // Drawn in its own statement so that the delay always comes before the pitch. As two
           // arguments of one call, the order would depend on the compiler.
           const auto at = static_cast<size_t>(g.uniform() * 0.2 * r);
           synth::add(w, bell(0.3, r, 2500 + 700 * g.uniform(), 0.06), 0.3, at);
         }
         return w; }},
      /* 13 scrape */ {kRaceHit, false, false, [](double r, Rng& g) {
         Wave w = synth::noise(0.5, r, g);
         synth::bandpass(w, r, 1400, 2);
         synth::shape(w, r, [](double t) { return (0.6 + 0.4 * std::sin(2 * kPi * 23 * t)) * std::exp(-t * 3); });
         return w; }},
      /* 14 bump */ {kRaceHit, false, false, [](double r, Rng& g) { return explosion(0.25, r, g, 250); }},
      /* 15 crunch */ {kRaceHit, false, false, [](double r, Rng& g) {
         Wave w = noise_burst(0.5, r, g, 1800, 0, 0.12);
         // Scatters crackles over the burst, on average one sample in 40, fading with time. The
         // second draw happens only on a hit, so the odds also affect all later values.
         for (size_t i = 0; i < w.size(); ++i)
           if (g.below(40) == 0) w[i] += g.bipolar() * 2.5f * static_cast<float>(std::exp(-static_cast<double>(i) / r * 5));
         return w; }},
      /* 16 bang */ {kRaceHit, false, false, [](double r, Rng& g) {
         Wave w = noise_burst(0.45, r, g, 5000, 0, 0.03);
         synth::add(w, bell(0.45, r, 180, 0.12), 0.8);
         return w; }},
      /* 17 board appears */ {kRaceBoard, false, false, [](double r, Rng& g) {
         Wave w = synth::noise(0.35, r, g);
         synth::bandpass(w, r, 900, 1.5);
         synth::shape(w, r, [](double t) { return std::sin(kPi * t / 0.35); });
         synth::add(w, explosion(0.2, r, g, 300), 0.8, static_cast<size_t>(0.3 * r));
         return w; }},
      /* 18 mine drop, pickup */ {kRaceWeapon, false, false, [](double r, Rng&) {
         Wave w = bell(0.35, r, 620, 0.07);
         synth::add(w, bell(0.3, r, 470, 0.06), 0.8, static_cast<size_t>(0.08 * r));
         return w; }},
      /* 19 gun */ {kRaceWeapon, false, false, [](double r, Rng& g) { return gunshot(r, g, 6000); }},
      /* 20 gun */ {kRaceWeapon, false, false, [](double r, Rng& g) { return gunshot(r, g, 4200); }},
      /* 21 board falls */ {kRaceBoard, false, false, [](double r, Rng& g) {
         Wave w = synth::noise(0.7, r, g);
         synth::lowpass(w, r, [](double t) { return 3000 * std::exp(-t * 3) + 200; });
         synth::shape(w, r, [](double t) { return std::sin(kPi * t / 0.7); });
         return w; }},
      /* 22 being lapped */ {kRaceCue, false, false, [](double r, Rng&) {
         Wave w = synth::osc(0.9, r, 1, [](double t) { return t < 0.45 ? 233 : 196; });
         // The rectified sine opens the filter from 400 to 1900 Hz and back 4.4 times a second,
         // twice the 2.2 in the formula.
         synth::lowpass(w, r, [](double t) { return 400 + 1500 * std::fabs(std::sin(2 * kPi * 2.2 * t)); });
         synth::shape(w, r, synth::decay_env(0.02, 0.8));
         return w; }},
      /* 23 mine explosion */ {kRaceWeapon, false, true, [](double r, Rng& g) { return explosion(1.4, r, g, 1400); }},
      /* 24 ricochet */ {kRaceWeapon, false, false, [](double r, Rng&) { return sweep(0.35, r, 3200, 1100, 0); }},
      /* 25 engine: Vagabond */ {kRaceBoard, true, false, [](double r, Rng& g) { return engine(r, g, 52, 2, 0.5, 3, 0); }},
      /* 26 engine: Dervish */ {kRaceBoard, true, false, [](double r, Rng& g) { return engine(r, g, 46, 3, 0.9, 4, 0); }},
      /* 27 engine: Sentinel */ {kRaceBoard, true, true, [](double r, Rng& g) { return engine(r, g, 38, 4, 0.4, 2, 0); }},
      /* 28 engine: Shrieker */ {kRaceBoard, true, true, [](double r, Rng& g) { return engine(r, g, 60, 2, 0.3, 6, 7); }},
      /* 29 engine: Wraith */ {kRaceBoard, true, true, [](double r, Rng& g) { return engine(r, g, 44, 4, 0.7, 5, 11); }},
      /* 30 engine: Deliverator */ {kRaceBoard, true, true, [](double r, Rng& g) { return engine(r, g, 31, 3, 1.0, 2, 0); }},
      /* 31 the special opponent wins */ {kRaceCue, false, false, [](double r, Rng& g) {
         Wave w;
         // Four syllables stepping down in pitch: 150, 138, 126 and 114 Hz.
         for (int k = 0; k < 4; ++k) synth::append(w, vowel(0.22, r, [k](double) { return 150.0 - 12 * k; }, 750, 1150, g));
         return w; }},
      /* 32 wrecked buzzer */ {kRaceCue, false, false, [](double r, Rng&) {
         Wave w = tone(0.8, r, 2, 98, 0.005, 0.6);
         // 98 against 104 Hz beats six times a second, and the clipping that follows roughens it
         // further.
         synth::add(w, tone(0.8, r, 1, 104, 0.005, 0.6), 0.7);
         synth::soft_clip(w, 2.5);
         return w; }},
      /* 33 horn */ {2.125, true, false, [](double r, Rng&) { return horn(r, 105, 4, 5); }},
      /* 34 truck horn */ {2.125, true, true, [](double r, Rng&) { return horn(r, 70, 3, 4); }},
      /* 35 turbo */ {kRaceBoard, false, false, [](double r, Rng& g) {
         Wave w = synth::noise(0.8, r, g);
         synth::bandpass(w, r, 1200, 1.2);
         synth::add(w, sweep(0.8, r, 900, 2800, 0), 0.3);
         synth::shape(w, r, [](double t) { return std::sin(kPi * t / 0.8); });
         return w; }},
      /* 36 skid thump */ {kRaceHit, false, false, [](double r, Rng& g) { return explosion(0.3, r, g, 180); }},
      /* 37 tyre screech */ {kRaceBoard, true, false, [](double r, Rng& g) { return screech(r, g); }},
      /* 38 big explosion */ {kRaceWeapon, false, true, [](double r, Rng& g) { return explosion(1.8, r, g, 2200); }},
      /* 39 ricochet */ {kRaceWeapon, false, false, [](double r, Rng&) { return sweep(0.45, r, 2600, 700, 3); }},
      /* 40 tyre pop */ {kRaceHit, false, false, [](double r, Rng& g) { return noise_burst(0.25, r, g, 2500, 100, 0.04); }},
      /* 41 splash */ {kRaceHit, false, false, [](double r, Rng& g) {
         Wave w = noise_burst(0.7, r, g, 2500, 300, 0.2);
         synth::shape(w, r, [](double t) { return 0.7 + 0.3 * std::sin(2 * kPi * 13 * t); });
         return w; }},
      /* 42 zap */ {kRaceCue, false, false, [](double r, Rng&) { return sweep(0.3, r, 1800, 200, 2); }},
      /* 43 cash pickup */ {kRaceCue, false, false, [](double r, Rng&) { return notes(r, {1318, 1760}, 0.07, 0, 0.12); }},
      /* 44 start light beep */ {2.0, false, false, [](double r, Rng&) {
         Wave w = tone(0.3, r, 0, 880, 0.003, 1.0);
         synth::add(w, tone(0.3, r, 2, 880, 0.003, 1.0), 0.25);
         // Holds level until 0.26 s, then falls in a straight line to zero at 0.3, the tone's full
         // length.
         synth::shape(w, r, [](double t) { return t < 0.26 ? 1.0 : (0.3 - t) / 0.04; });
         return w; }},
  };
  return build("GEN-EFE", fx, 0xEFE0u);
}

// The list is put together in three parts, and their order gives the numbers: six entries,
// fourteen made by the loop, then the eleven in `rest`.
xm_format::Module menu_effect_bank() {
  const double kVoice = 2.25, kUi = 2.5;
  std::vector<Fx> fx = {
      /* 1 easy */ {kVoice, false, false, [](double r, Rng& g) { return vowel(0.45, r, [](double t) { return 210 + 90 * t; }, 320, 2300, g); }},
      /* 2 medium */ {kVoice, false, false, [](double r, Rng& g) { return vowel(0.45, r, [](double) { return 165.0; }, 750, 1200, g); }},
      /* 3 hard */ {kVoice, false, false, [](double r, Rng& g) {
         Wave w = vowel(0.55, r, [](double t) { return 110 - 25 * t; }, 500, 900, g);
         synth::soft_clip(w, 3.0);
         return w; }},
      /* 4 car bought */ {kVoice, false, true, [](double r, Rng& g) {
         // Time stops counting at 0.6 s, where the sine reaches its peak, so the revs climb from
         // 50 to 200 Hz and then hold there.
         Wave w = synth::osc(1.0, r, 1, [](double t) { return 50 + 150 * std::sin(kPi * std::min(t, 0.6) / 1.2); });
         synth::add(w, synth::noise(1.0, r, g), 0.25);
         synth::lowpass(w, r, 1500);
         synth::shape(w, r, [](double t) { return std::min(1.0, t / 0.05) * std::min(1.0, (1.0 - t) / 0.3); });
         return w; }},
      /* 5 job offer */ {kVoice, false, true, [](double r, Rng&) {
         Wave w = synth::silence(1.2, r);
         for (double f : {110.0, 130.8, 164.8}) synth::add(w, tone(1.2, r, 1, f, 0.3, 0.6), 0.5);
         synth::lowpass(w, r, 900);
         return w; }},
      /* 6 "whoa" */ {kVoice, false, false, [](double r, Rng& g) { return vowel(0.6, r, [](double t) { return 180 - 60 * t; }, 450, 850, g); }},
  };
  // 7 to 20: further interface sounds, a family of blips and chimes.
  for (int k = 7; k <= 20; ++k)
    fx.push_back({kUi, false, false, [k](double r, Rng&) {
                    // Each step is a seventh of an octave: 440 Hz at k = 7, 880 at 14 and about
                    // 1594 at 20.
                    double f = 440 * std::pow(2.0, (k - 7) / 7.0);
                    // Odd numbers get two notes a fifth apart, even numbers a single short blip.
                    return k % 2 ? notes(r, {f, f * 1.5}, 0.06, 0, 0.1) : tone(0.2, r, 3, f, 0.002, 0.05);
                  }});
  std::vector<Fx> rest = {
      /* 21 sign-up stamp */ {kUi, false, false, [](double r, Rng& g) {
         Wave w = explosion(0.25, r, g, 400);
         synth::add(w, noise_burst(0.15, r, g, 0, 2500, 0.03), 0.5);
         return w; }},
      /* 22 back */ {kUi, false, false, [](double r, Rng&) { return notes(r, {660, 440}, 0.06, 3, 0.05); }},
      /* 23 cash register */ {kUi, false, false, [](double r, Rng& g) {
         Wave w;
         for (int k = 0; k < 6; ++k) synth::append(w, click(r, g, 900 + 80 * k, 0.025));
         // w.size() is the end of the six clicks, about 0.15 s in, so the first bell follows
         // straight after them. The second comes 0.06 s later.
         synth::add(w, bell(0.8, r, 1568, 0.25), 1.0, w.size());
         synth::add(w, bell(0.8, r, 2093, 0.25), 0.7, static_cast<size_t>(0.15 * r + 0.06 * r));
         return w; }},
      /* 24 continue */ {kUi, false, false, [](double r, Rng& g) {
         Wave w = sweep(0.25, r, 400, 1600, 0);
         synth::add(w, click(r, g, 1800, 0.03), 0.8, static_cast<size_t>(0.22 * r));
         return w; }},
      /* 25 cursor */ {kUi, false, false, [](double r, Rng& g) { return click(r, g, 1400, 0.035); }},
      /* 26 grid cursor */ {kUi, false, false, [](double r, Rng& g) { return click(r, g, 900, 0.045); }},
      /* 27 */ {kUi, false, false, [](double r, Rng&) { return tone(0.15, r, 0, 1200, 0.002, 0.04); }},
      /* 28 select */ {kUi, false, false, [](double r, Rng&) { return notes(r, {880, 1318}, 0.07, 0, 0.12); }},
      /* 29 refusal buzzer */ {kUi, false, false, [](double r, Rng&) {
         Wave w = tone(0.35, r, 2, 110, 0.004, 1.0);
         synth::add(w, tone(0.35, r, 2, 117, 0.004, 1.0), 0.8);
         synth::shape(w, r, [](double t) { return t < 0.3 ? 1.0 : (0.35 - t) / 0.05; });
         return w; }},
      /* 30 */ {kUi, false, false, [](double r, Rng&) { return bell(0.5, r, 1046, 0.15); }},
      /* 31 repair ratchet */ {kUi, false, false, [](double r, Rng& g) {
         Wave w;
         // Seven clicks, each followed by a gap, take 0.055 s apiece, or about 0.385 s in all.
         for (int k = 0; k < 7; ++k) {
           synth::append(w, click(r, g, 2600, 0.02));
           synth::append(w, synth::silence(0.035, r));
         }
         synth::add(w, bell(0.3, r, 740, 0.08), 0.5);
         return w; }},
  };
  // Has to come after the loop above, or these sounds wouldn't start at number 21.
  fx.insert(fx.end(), rest.begin(), rest.end());
  return build("MEN-SAM", fx, 0x5A30u);
}

// `variant` changes only the title and the seed; any value other than 0 or 1 takes the last title.
// Sounds that draw random values differ between variants, while those that ignore the generator,
// such as the horn and the siren, are the same in each.
xm_format::Module cutscene_effect_bank(int variant) {
  const double f = 1.0;
  std::vector<Fx> fx = {
      {f, false, true, [](double r, Rng& g) { return explosion(1.6, r, g, 1800); }},
      {f, false, false, [](double r, Rng&) {  // engine passing by
         // The pitch drops from about 157 to 126 Hz at 0.8 s, the moment the envelope below peaks,
         // as when a car goes by. Moving one time means moving the other.
         Wave w = synth::osc(1.6, r, 1, [](double t) { return 140 * (t < 0.8 ? 1.12 : 0.9); });
         synth::lowpass(w, r, 1600);
         synth::shape(w, r, [](double t) { return std::exp(-std::pow((t - 0.8) / 0.35, 2)); });
         return w; }},
      {f, false, false, [](double r, Rng& g) { return screech(r, g); }},
      {f, false, false, [](double r, Rng& g) { return explosion(0.6, r, g, 600); }},
      {f, false, false, [](double r, Rng& g) {
         Wave w;
         // The shots share one generator that keeps advancing, so no two use the same stretch of
         // noise.
         for (int k = 0; k < 5; ++k) synth::append(w, gunshot(r, g, 5000));
         return w; }},
      {f, false, false, [](double r, Rng& g) {  // whoosh
         Wave w = synth::noise(0.7, r, g);
         synth::bandpass(w, r, 800, 1.2);
         synth::shape(w, r, [](double t) { return std::sin(kPi * t / 0.7); });
         return w; }},
      {f, false, true, [](double r, Rng& g) { return explosion(2.0, r, g, 300); }},  // thunder rumble
      {f, false, false, [](double r, Rng&) { return horn(r, 105, 4, 5); }},
      {f, false, false, [](double r, Rng& g) {  // crowd cheer
         Wave w = synth::noise(1.5, r, g);
         synth::bandpass(w, r, 1100, 1.0);
         synth::shape(w, r, [](double t) { return std::min(1.0, t / 0.3) * std::min(1.0, (1.5 - t) / 0.5); });
         return w; }},
      {f, false, false, [](double r, Rng& g) {  // heartbeat
         Wave w = explosion(0.15, r, g, 150);
         synth::add(w, explosion(0.15, r, g, 150), 0.7, static_cast<size_t>(0.25 * r));
         // Pads with silence to 0.8 s. The second beat starts at 0.25 and its thump lasts 0.4, so
         // nothing audible is cut.
         w.resize(static_cast<size_t>(0.8 * r), 0.0f);
         return w; }},
      {f, false, false, [](double r, Rng&) {  // siren
         Wave w = synth::osc(1.6, r, 3, [](double t) { return 700 + 250 * std::sin(2 * kPi * 1.2 * t); });
         return w; }},
      {f, false, false, [](double r, Rng& g) {  // metal slam
         Wave w = noise_burst(0.6, r, g, 4000, 0, 0.05);
         synth::add(w, bell(0.6, r, 140, 0.2), 1.0);
         return w; }},
  };
  // Numbered as CutsceneSound; each cut-scene's bank has its own takes of them.
  return build(variant == 0 ? "SANIM-E" : variant == 1 ? "ENDANI-E" : "ENDANI0E", fx, 0xA11Eu + static_cast<uint32_t>(variant) * 31u);
}
