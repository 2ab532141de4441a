// Writes the nine sale sounds as 16-bit mono 48 kHz WAV files into the folder given as the only argument.
// Everything is synthesised from fixed numbers, so two runs write the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int sampleRate = 48000;
constexpr double peakLevel = 0.85; // about -1.4 dBFS, under the -1 dBFS ceiling
// At 48 kHz this is 240 samples at each end.
constexpr double fadeSeconds = 0.005;
constexpr double twoPi = 2 * std::numbers::pi;

using Samples = std::vector<double>;

// A fixed noise source: the same sequence on every machine and run.
class Noise {
public:
    double next() {
        // Unsigned 64-bit overflow wraps by definition, so the sequence does not depend on the
        // machine.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Takes 24 of the upper bits, whose pattern repeats far later than that of the lowest
        // ones. Their range 0 to 16777215 maps to -1 up to just under 1.
        return double((m_state >> 33) & 0xFFFFFF) / 8388608.0 - 1.0;
    }

private:
    std::uint64_t m_state = 0x5EEDF00DULL;
};

Samples silence(double seconds) {
    return Samples(size_t(std::lround(seconds * sampleRate)), 0.0);
}

// A struck tone: partials at ratios of `frequency`, each with its own level and decay time.
struct Partial {
    double ratio;
    double level;
    double decay; // seconds for the level to fall by 1/e
};

// Adds to what is already in `out`, so strikes may overlap, and rings until the buffer ends. `at`
// must not be negative, since it becomes an unsigned index; past the end nothing is added.
void strike(Samples& out, double at, double frequency, const std::vector<Partial>& partials, double gain) {
    const size_t begin = size_t(at * sampleRate);
    for (size_t i = begin; i < out.size(); ++i) {
        // Time counts from the strike, so each sine starts at zero.
        const double t = double(i - begin) / sampleRate;
        double value = 0;
        for (const Partial& p : partials)
            value += p.level * std::exp(-t / p.decay) * std::sin(twoPi * frequency * p.ratio * t);
        out[i] += gain * value;
    }
}

// Noise through a one-pole high-pass filter under a fast exponential decay.
void noiseBurst(Samples& out, double at, double seconds, double decay, double gain, Noise& noise) {
    const size_t begin = size_t(at * sampleRate);
    const size_t end = std::min(out.size(), begin + size_t(seconds * sampleRate));
    // The filter starts from rest on each burst and keeps no state between calls.
    double previousIn = 0, previousOut = 0;
    for (size_t i = begin; i < end; ++i) {
        const double t = double(i - begin) / sampleRate;
        const double in = noise.next();
        // A steady input cancels in `in - previousIn`, leaving an output that shrinks by 0.92 per
        // sample. At 48 kHz this puts the corner near 660 Hz.
        const double high = 0.92 * (previousOut + in - previousIn);
        previousIn = in;
        previousOut = high;
        out[i] += gain * std::exp(-t / decay) * high;
    }
}

// A plucked string: a delay line of noise, averaged on each pass, so the high partials die first.
void pluck(Samples& out, double at, double frequency, double gain, Noise& noise) {
    // The line holds one cycle in whole samples, so the pitch is rounded: 48000 / 261.63 = 183.47
    // becomes 183. It must be at least 1, because the index is taken modulo it.
    const size_t period = size_t(std::lround(sampleRate / frequency));
    std::vector<double> line(period);
    for (double& v : line)
        v = noise.next();
    const size_t begin = size_t(at * sampleRate);
    size_t index = 0;
    for (size_t i = begin; i < out.size(); ++i) {
        const size_t nextIndex = (index + 1) % period;
        const double value = line[index];
        // The old value is read out first, then replaced for the next pass. The factor 0.5 makes
        // the average; 0.996 takes a little more on each pass, so low partials fade too.
        line[index] = 0.996 * 0.5 * (value + line[nextIndex]);
        index = nextIndex;
        out[i] += gain * value;
    }
}

// A sine whose pitch glides from `from` to `to` under a decay.
void glide(Samples& out, double at, double seconds, double from, double to, double decay, double gain) {
    const size_t begin = size_t(at * sampleRate);
    const size_t end = std::min(out.size(), begin + size_t(seconds * sampleRate));
    double phase = 0;
    for (size_t i = begin; i < end; ++i) {
        const double t = double(i - begin) / sampleRate;
        const double frequency = from + (to - from) * std::min(1.0, t / seconds);
        // The phase is summed step by step because the frequency changes. Using frequency * t
        // would sweep twice as far: from 900 toward 300 Hz it would arrive at -300.
        phase += twoPi * frequency / sampleRate;
        out[i] += gain * std::exp(-t / decay) * std::sin(phase);
    }
}

// Each entry is ratio, level, decay. In these lists the higher partials are quieter and die
// sooner; ratios off the whole numbers give the metallic or wooden colour.
const std::vector<Partial> bell = {{1, 1, 0.35}, {2.76, 0.45, 0.18}, {5.40, 0.2, 0.08}, {8.93, 0.08, 0.04}};
const std::vector<Partial> metal = {{1, 1, 0.12}, {2.32, 0.5, 0.07}, {4.25, 0.3, 0.04}};
const std::vector<Partial> glassTone = {{1, 1, 0.6}, {2.32, 0.35, 0.35}, {4.18, 0.2, 0.2}, {6.0, 0.05, 0.1}};
const std::vector<Partial> bar = {{1, 1, 0.25}, {3.93, 0.25, 0.06}, {9.2, 0.06, 0.02}};
const std::vector<Partial> low = {{1, 1, 0.45}, {2, 0.35, 0.3}, {3, 0.12, 0.15}};
const std::vector<Partial> chime = {{1, 1, 0.22}, {2.0, 0.3, 0.12}, {3.01, 0.15, 0.06}};

// The gains here and below matter only relative to each other within one sound, since finish()
// rescales the sum.
Samples chaching(Noise& noise) {
    Samples s = silence(0.9);
    noiseBurst(s, 0, 0.09, 0.025, 0.7, noise);
    strike(s, 0.05, 2093.0, bell, 0.5);
    strike(s, 0.16, 2637.0, bell, 0.6);
    return s;
}

// The unused parameter keeps the signature that the table in main() calls.
Samples coin(Noise&) {
    Samples s = silence(0.6);
    strike(s, 0, 1975.5, metal, 0.6);
    strike(s, 0.07, 2637.0, metal, 0.7);
    return s;
}

Samples glass(Noise&) {
    Samples s = silence(1.2);
    strike(s, 0, 1568.0, glassTone, 0.7);
    strike(s, 0.02, 2349.3, glassTone, 0.25);
    return s;
}

// The second tone lies about a fifth above the first: 164.8 / 110 = 1.498.
Samples deep(Noise&) {
    Samples s = silence(1.0);
    strike(s, 0, 110.0, low, 0.8);
    strike(s, 0, 164.8, low, 0.3);
    return s;
}

// The notes enter at 0, 0.09 and 0.18 s, each over the ringing of those before.
Samples marimba(Noise&) {
    Samples s = silence(0.8);
    const double notes[] = {523.25, 659.25, 783.99};
    for (int i = 0; i < 3; ++i)
        strike(s, 0.09 * i, notes[i], bar, 0.6);
    return s;
}

Samples sparkle(Noise& noise) {
    Samples s = silence(1.0);
    const double notes[] = {2093.0, 2637.0, 3136.0, 3520.0, 4186.0, 5274.0};
    for (int i = 0; i < 6; ++i)
        strike(s, 0.06 * i, notes[i], chime, 0.35);
    noiseBurst(s, 0, 0.5, 0.15, 0.05, noise);
    return s;
}

Samples registerSound(Noise& noise) {
    Samples s = silence(0.7);
    noiseBurst(s, 0, 0.03, 0.006, 0.9, noise);
    noiseBurst(s, 0.08, 0.03, 0.006, 0.7, noise);
    strike(s, 0.12, 3136.0, bell, 0.55);
    return s;
}

// The glide fills the first 0.12 s; the rest of the buffer stays silent.
Samples pop(Noise&) {
    Samples s = silence(0.3);
    glide(s, 0, 0.12, 900.0, 300.0, 0.04, 1.0);
    return s;
}

// The plucks draw from one noise source in turn, so each string starts with different noise and
// their order affects the bytes.
Samples harp(Noise& noise) {
    Samples s = silence(1.4);
    const double notes[] = {261.63, 329.63, 392.0, 523.25, 659.25};
    for (int i = 0; i < 5; ++i)
        pluck(s, 0.08 * i, notes[i], 0.35, noise);
    return s;
}

// Scales to the common peak and fades both ends, so no sound starts or stops with a click.
void finish(Samples& s) {
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    // An all-zero buffer gets gain 0 instead of a division by zero.
    const double gain = peak > 0 ? peakLevel / peak : 0;
    const size_t fade = size_t(fadeSeconds * sampleRate);
    for (size_t i = 0; i < s.size(); ++i) {
        // The envelope is exactly 0 at the first and last sample. It never exceeds 1, so the peak
        // stays within peakLevel.
        double envelope = 1;
        if (i < fade)
            envelope = double(i) / fade;
        else if (i >= s.size() - fade)
            envelope = double(s.size() - 1 - i) / fade;
        s[i] *= gain * envelope;
    }
}

// Low byte first, as WAV requires, whatever the byte order of the host.
void put16(std::string& out, std::uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, std::uint16_t(v & 0xFFFF));
    put16(out, std::uint16_t(v >> 16));
}

std::string wav(const Samples& s) {
    const std::uint32_t dataBytes = std::uint32_t(s.size() * 2);
    std::string out = "RIFF";
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header,
    // then the samples. 43200 samples give 86400 + 36 = 86436.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, sampleRate);
    // Bytes per second: two for each mono sample. The next two fields are bytes per frame and bits
    // per sample.
    put32(out, sampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    // Clamping keeps the rounded value within 16 bits; 0.85 becomes 27852. Negative values are
    // stored as two's complement.
    for (double v : s)
        put16(out, std::uint16_t(std::int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    // The first member becomes the file name.
    const std::pair<const char*, std::function<Samples(Noise&)>> sounds[] = {{"chaching", chaching},
                                                                             {"coin", coin},
                                                                             {"glass", glass},
                                                                             {"deep", deep},
                                                                             {"marimba", marimba},
                                                                             {"sparkle", sparkle},
                                                                             {"register", registerSound},
                                                                             {"pop", pop},
                                                                             {"harp", harp}};
    for (const auto& [name, make] : sounds) {
        // A fresh source for each sound, so its bytes do not depend on its place in the table.
        Noise noise;
        Samples samples = make(noise);
        finish(samples);
        const std::string path = std::string(argv[1]) + "/" + name + ".wav";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << wav(samples);
        // A failed open leaves the stream in a failed state that later writes keep, so one check
        // here is enough to notice it. Files written earlier stay in the folder.
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
