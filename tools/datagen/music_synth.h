// Small deterministic synthesiser for the generated music instruments and
// sound effects: waveforms, noise, envelopes and filters over float buffers.
#pragma once
#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <vector>

namespace synth {

using Wave = std::vector<float>;
inline constexpr double kPi = 3.14159265358979323846;

// xorshift32: the generator's own random sequence, seeded per sound. As with
// the pictures' generator, at most one draw among a call's arguments: their
// order is the compiler's choice.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  float uniform() { return static_cast<float>(next() >> 8) / 16777216.0f; }  // 0..1
  float bipolar() { return uniform() * 2.0f - 1.0f; }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

inline Wave silence(double seconds, double rate) { return Wave(static_cast<size_t>(seconds * rate), 0.0f); }

// Oscillator with a frequency that may change per sample; shape 0 sine,
// 1 saw, 2 square (duty), 3 triangle.
template <typename FreqFn>
Wave osc(double seconds, double rate, int shape, FreqFn freq, double duty = 0.5) {
  Wave w(static_cast<size_t>(seconds * rate));
  double phase = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = i / rate;
    double p = phase - std::floor(phase);
    double v;
    switch (shape) {
      case 0: v = std::sin(2 * kPi * p); break;
      case 1: v = 2 * p - 1; break;
      case 2: v = p < duty ? 1 : -1; break;
      default: v = p < 0.5 ? 4 * p - 1 : 3 - 4 * p; break;
    }
    w[i] = static_cast<float>(v);
    phase += freq(t) / rate;
  }
  return w;
}

inline Wave noise(double seconds, double rate, Rng& rng) {
  Wave w(static_cast<size_t>(seconds * rate));
  for (auto& v : w) v = rng.bipolar();
  return w;
}

// One-pole low-pass with a cutoff that may move over time.
template <typename CutFn>
  requires std::invocable<CutFn, double>
void lowpass(Wave& w, double rate, CutFn cutoff) {
  float y = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    double a = 1.0 - std::exp(-2 * kPi * cutoff(i / rate) / rate);
    y += static_cast<float>(a) * (w[i] - y);
    w[i] = y;
  }
}
inline void lowpass(Wave& w, double rate, double cutoff) {
  lowpass(w, rate, [cutoff](double) { return cutoff; });
}
inline void highpass(Wave& w, double rate, double cutoff) {
  Wave low = w;
  lowpass(low, rate, cutoff);
  for (size_t i = 0; i < w.size(); ++i) w[i] -= low[i];
}

// Resonant band-pass (two-pole), for squeals and formants.
inline void bandpass(Wave& w, double rate, double centre, double q) {
  double r = std::exp(-kPi * centre / (q * rate));
  double c = 2 * r * std::cos(2 * kPi * centre / rate);
  double y1 = 0, y2 = 0;
  for (auto& v : w) {
    double y = (1 - r) * v + c * y1 - r * r * y2;
    y2 = y1;
    y1 = y;
    v = static_cast<float>(y);
  }
}

template <typename EnvFn>
void shape(Wave& w, double rate, EnvFn env) {
  for (size_t i = 0; i < w.size(); ++i) w[i] *= static_cast<float>(env(i / rate));
}

// Attack, then exponential decay with the given time constant.
inline auto decay_env(double attack, double tau) {
  return [attack, tau](double t) { return t < attack ? t / attack : std::exp(-(t - attack) / tau); };
}

inline void add(Wave& dst, const Wave& src, double gain = 1.0, size_t at = 0) {
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += static_cast<float>(src[i] * gain);
}

inline void append(Wave& dst, const Wave& src) { dst.insert(dst.end(), src.begin(), src.end()); }

inline void normalize(Wave& w, double peak = 0.95) {
  float m = 0;
  for (float v : w) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (auto& v : w) v = static_cast<float>(v * peak / m);
}

inline void soft_clip(Wave& w, double drive) {
  for (auto& v : w) v = static_cast<float>(std::tanh(v * drive));
}

// Short fades at both ends so one-shots start and stop without clicks.
inline void fade_edges(Wave& w, double rate, double seconds = 0.004) {
  size_t n = std::min(w.size() / 2, static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(n);
    w[i] *= g;
    w[w.size() - 1 - i] *= g;
  }
}

inline std::vector<uint8_t> to_u8(const Wave& w) {
  std::vector<uint8_t> out(w.size());
  for (size_t i = 0; i < w.size(); ++i)
    out[i] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(w[i] * 127.0)), -128, 127) + 128);
  return out;
}
inline std::vector<int8_t> to_s8(const Wave& w) {
  std::vector<int8_t> out(w.size());
  for (size_t i = 0; i < w.size(); ++i)
    out[i] = static_cast<int8_t>(std::clamp(static_cast<int>(std::lround(w[i] * 127.0)), -128, 127));
  return out;
}
inline std::vector<int16_t> to_s16(const Wave& w) {
  std::vector<int16_t> out(w.size());
  for (size_t i = 0; i < w.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp(static_cast<int>(std::lround(w[i] * 32767.0)), -32768, 32767));
  return out;
}

}  // namespace synth
