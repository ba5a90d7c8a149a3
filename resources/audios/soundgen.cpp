// Draws the console's four alert sounds as 16-bit mono PCM WAV files, so that nothing has to be
// recorded or downloaded. The output is the same on every run.
//
//   convolo_soundgen <output folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

Samples silence(double seconds) {
    return Samples(std::size_t(seconds * kRate), 0.0);
}

// A tone made of a fundamental and a few partials, with a short attack and an exponential
// decay, so that it starts and stops without a click.
Samples tone(double frequency, double seconds, double decay,
             const std::vector<double> &partials = {1.0}, double tremolo = 0.0) {
    const std::size_t n = std::size_t(seconds * kRate);
    Samples out(n);
    const double attack = 0.006;
    const double release = 0.012;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        for (std::size_t k = 0; k < partials.size(); ++k)
            v += partials[k] * std::sin(2 * kPi * frequency * double(k + 1) * t);
        double envelope = std::exp(-decay * t);
        envelope *= std::min(1.0, t / attack);
        envelope *= std::min(1.0, (seconds - t) / release);
        if (tremolo > 0)
            envelope *= 0.75 + 0.25 * std::sin(2 * kPi * tremolo * t);
        out[i] = v * envelope;
    }
    return out;
}

void append(Samples &into, const Samples &part) {
    into.insert(into.end(), part.begin(), part.end());
}

// Scales to a peak of `peak` (of full scale).
void normalise(Samples &s, double peak) {
    double max = 0;
    for (double v : s)
        max = std::max(max, std::abs(v));
    if (max <= 0)
        return;
    for (double &v : s)
        v *= peak / max;
}

void put16(std::ofstream &f, std::uint16_t v) {
    const char b[2] = {char(v & 0xff), char(v >> 8)};
    f.write(b, 2);
}
void put32(std::ofstream &f, std::uint32_t v) {
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                       char(v >> 24)};
    f.write(b, 4);
}

bool writeWav(const std::string &path, const Samples &s) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        return false;
    const std::uint32_t dataBytes = std::uint32_t(s.size() * 2);
    f.write("RIFF", 4);
    put32(f, 36 + dataBytes);
    f.write("WAVE", 4);
    f.write("fmt ", 4);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 1); // mono
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    f.write("data", 4);
    put32(f, dataBytes);
    for (double v : s) {
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        put16(f, std::uint16_t(std::int16_t(q)));
    }
    return bool(f);
}

// A new message: two short rising blips.
Samples beep() {
    Samples s;
    append(s, tone(1046.5, 0.09, 18, {1.0, 0.2}));
    append(s, silence(0.04));
    append(s, tone(1318.5, 0.14, 14, {1.0, 0.2}));
    normalise(s, 0.5);
    return s;
}

// A visitor asks for a chat: two bursts of a warbling bell.
Samples ringing() {
    Samples s;
    for (int burst = 0; burst < 2; ++burst) {
        Samples a = tone(659.25, 0.42, 3, {1.0, 0.45, 0.25}, 18);
        const Samples b = tone(783.99, 0.42, 3, {1.0, 0.45, 0.25}, 18);
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] += b[i];
        append(s, a);
        append(s, silence(0.18));
    }
    normalise(s, 0.6);
    return s;
}

// The server is gone: three falling, harsher tones.
Samples critical() {
    Samples s;
    const double notes[] = {880.0, 698.46, 554.37};
    for (double f : notes) {
        append(s, tone(f, 0.18, 2, {1.0, 0.0, 0.33, 0.0, 0.2}));
        append(s, silence(0.05));
    }
    normalise(s, 0.55);
    return s;
}

// Leaving: a soft falling chime.
Samples exitSound() {
    Samples s;
    append(s, tone(783.99, 0.22, 7, {1.0, 0.3, 0.1}));
    append(s, tone(523.25, 0.42, 5, {1.0, 0.3, 0.1}));
    normalise(s, 0.45);
    return s;
}
} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const struct {
        const char *name;
        Samples samples;
    } sounds[] = {
        {"beep.wav", beep()},
        {"critical.wav", critical()},
        {"ringing.wav", ringing()},
        {"exit.wav", exitSound()},
    };
    for (const auto &sound : sounds) {
        const std::string path = dir + "/" + sound.name;
        if (!writeWav(path, sound.samples)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
