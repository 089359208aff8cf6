/*
 * Builds test spectra in two steps and reads measured ones from disk. The expected mean of each
 * channel is computed first, without randomness, and a seeded generator then turns each mean into
 * one random count. Draws advance the generator held by the object, so repeated calls give
 * different noise, and a new object with the same seed repeats the sequence.
 */
#include "SpectrumMaker.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>

namespace peaktest {

// The Gaussian is taken at the channel centre and scaled so that its sum is close to area. Area
// 20000 at sigma 2 gives a top of 20000 / (2 * 2.5066), about 3989 counts. Decay and sigma must
// not be 0.
std::vector<double> SpectrumMaker::expected(int channels, double a, double decay, double floor,
                                            const std::vector<GaussPeak>& peaks) {
  std::vector<double> mean(static_cast<size_t>(channels));
  for (int c = 0; c < channels; ++c) {
    double v = a * std::exp(-c / decay) + floor;
    for (const auto& p : peaks) {
      const double z = (c - p.channel) / p.sigma;
      v += p.area / (p.sigma * std::sqrt(2.0 * M_PI)) * std::exp(-0.5 * z * z);
    }
    mean[static_cast<size_t>(c)] = v;
  }
  return mean;
}

double SpectrumMaker::uniform() {
  // 32 random bits into (0, 1), independent of the library's distributions.
  return (static_cast<double>(rng_()) + 0.5) / 4294967296.0;
}

std::vector<int32_t> SpectrumMaker::poisson(const std::vector<double>& mean) {
  std::vector<int32_t> out;
  out.reserve(mean.size());
  for (double lambda : mean) {
    if (lambda < 30.0) {
      // Knuth's product of uniforms.
      const double limit = std::exp(-lambda);
      int32_t k = 0;
      double prod = uniform();
      // Counts the factors needed to bring the product down to exp(-lambda). For lambda 0 the
      // limit is 1, which the first draw is already below, so the count is 0.
      while (prod > limit) {
        ++k;
        prod *= uniform();
      }
      out.push_back(k);
    } else {
      // Normal approximation (Box-Muller), plenty for large means.
      const double z = std::sqrt(-2.0 * std::log(uniform())) * std::cos(2.0 * M_PI * uniform());
      const double v = std::round(lambda + std::sqrt(lambda) * z);
      // The normal curve reaches below zero, but counts cannot.
      out.push_back(static_cast<int32_t>(v < 0 ? 0 : v));
    }
  }
  return out;
}

std::vector<int32_t> readSpeCounts(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  auto trimmed = [](std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
  };
  while (std::getline(in, line)) {
    if (trimmed(line) == "$DATA:") break;
  }
  std::vector<int32_t> counts;
  // Also the way out when no "$DATA:" line was found, as the stream is then at its end.
  if (!std::getline(in, line)) return counts;  // "first last"
  while (std::getline(in, line)) {
    const std::string t = trimmed(line);
    if (t.empty()) continue;
    if (t[0] == '$') break;
    const char* p = t.data();
    const char* end = t.data() + t.size();
    while (p < end) {
      while (p < end && *p == ' ') ++p;
      if (p == end) break;
      int32_t v = 0;
      auto [next, ec] = std::from_chars(p, end, v);
      // One unreadable number discards the whole block, so a caller never gets a shortened
      // spectrum.
      if (ec != std::errc()) return {};
      counts.push_back(v);
      p = next;
    }
  }
  return counts;
}

}  // namespace peaktest
