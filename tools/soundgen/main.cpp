// soundgen OUTFILE: synthesises the demo sound named by OUTFILE's stem
// ("sfx_rain_loop", "bgm"...) and writes it, as WAV or (".mp3") MPEG layer III.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

// Stereo frames as floats in -1..1.
struct Track {
    int channels = 1;
    std::vector<float> samples;

    size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
    void Resize(double seconds) {
        samples.assign(static_cast<size_t>(seconds * kRate) * static_cast<size_t>(channels), 0.0f);
    }
    void Add(size_t frame, int channel, float value) {
        const size_t at = frame * static_cast<size_t>(channels) + static_cast<size_t>(channel);
        if (at < samples.size()) samples[at] += value;
    }
};

// A reproducible noise source (the sounds come out the same on every build).
struct Noise {
    uint32_t state = 0x2545F491u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// A tone with a quick attack and an exponential decay.
void Tone(Track& track, double start, double length, double hz, double endHz, float level, double decay,
          bool square = false) {
    const auto first = static_cast<size_t>(start * kRate);
    const auto count = static_cast<size_t>(length * kRate);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hzNow = hz + (endHz - hz) * (t / length);
        phase += 2.0 * std::numbers::pi * hzNow / kRate;
        double wave = std::sin(phase);
        if (square) wave = wave > 0.0 ? 0.6 : -0.6;
        const double attack = std::min(1.0, t / 0.005);
        const double release = std::min(1.0, (length - t) / 0.01);
        const auto value = static_cast<float>(wave * attack * release * std::exp(-t * decay) * level);
        for (int c = 0; c < track.channels; ++c) track.Add(first + i, c, value);
    }
}

// Low-passed noise, the body of rain and wind; `swell` modulates it slowly.
void NoiseBed(Track& track, double seconds, float cutoff, float level, double swellHz, uint32_t seed) {
    Noise noise{seed};
    const float alpha = 1.0f - std::exp(-2.0f * static_cast<float>(std::numbers::pi) * cutoff / kRate);
    float low = 0.0f;
    const size_t frames = static_cast<size_t>(seconds * kRate);
    for (size_t i = 0; i < frames; ++i) {
        low += alpha * (noise.Next() - low);
        const double t = static_cast<double>(i) / kRate;
        const double swell =
            swellHz > 0.0 ? 0.65 + 0.35 * std::sin(2.0 * std::numbers::pi * swellHz * t) : 1.0;
        for (int c = 0; c < track.channels; ++c) track.Add(i, c, static_cast<float>(low * level * swell));
    }
}

// Folds the last `overlap` seconds over the start so that the loop has no seam.
void MakeLoop(Track& track, double overlap) {
    const auto fade = static_cast<size_t>(overlap * kRate);
    const size_t frames = track.Frames();
    if (fade * 2 >= frames) return;
    const size_t keep = frames - fade;
    for (size_t i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        for (int c = 0; c < track.channels; ++c) {
            const size_t head = i * static_cast<size_t>(track.channels) + static_cast<size_t>(c);
            const size_t tail = (keep + i) * static_cast<size_t>(track.channels) + static_cast<size_t>(c);
            track.samples[head] = track.samples[head] * w + track.samples[tail] * (1.0f - w);
        }
    }
    track.samples.resize(keep * static_cast<size_t>(track.channels));
}

void Rain(Track& track) {
    track.Resize(4.5);
    NoiseBed(track, 4.5, 2500.0f, 0.35f, 0.0, 7u);
    Noise drops{99u};
    for (int i = 0; i < 90; ++i) {
        const double at = (drops.Next() + 1.0) * 0.5 * 4.4;
        Tone(track, at, 0.03, 1800.0 + 900.0 * drops.Next(), 900.0, 0.12f, 120.0);
    }
    MakeLoop(track, 0.5);
}

void Snow(Track& track) {
    track.Resize(4.5);
    NoiseBed(track, 4.5, 350.0f, 0.8f, 0.45, 3u);
    MakeLoop(track, 0.5);
}

void Click(Track& track) {
    track.Resize(0.08);
    Tone(track, 0.0, 0.08, 1400.0, 900.0, 0.5f, 60.0);
}

void Click2(Track& track) {
    track.Resize(0.1);
    Tone(track, 0.0, 0.1, 900.0, 600.0, 0.5f, 45.0, true);
}

void Pop(Track& track) {
    track.Resize(0.15);
    Tone(track, 0.0, 0.15, 300.0, 1200.0, 0.5f, 20.0);
}

// A shorter, higher pop.
void Pop3(Track& track) {
    track.Resize(0.1);
    Tone(track, 0.0, 0.1, 500.0, 1600.0, 0.45f, 28.0);
}

// A short page turn: a noise swish under a falling tone.
void Flip(Track& track) {
    track.Resize(0.15);
    Tone(track, 0.0, 0.12, 1200.0, 700.0, 0.25f, 30.0);
    NoiseBed(track, 0.15, 3000.0f, 0.2f, 0.0, 7u);
}

void Occupy(Track& track) {
    track.Resize(0.6);
    const double notes[] = {523.25, 659.25, 783.99};
    for (int i = 0; i < 3; ++i) Tone(track, i * 0.12, 0.35, notes[i], notes[i], 0.3f, 6.0, true);
}

void War(Track& track) {
    track.Resize(1.2);
    Tone(track, 0.0, 1.1, 196.0, 196.0, 0.35f, 1.5, true);
    Tone(track, 0.0, 1.1, 293.66, 293.66, 0.2f, 1.5, true);
    NoiseBed(track, 0.3, 800.0f, 0.3f, 0.0, 11u);
}

void Victory(Track& track) {
    track.Resize(1.6);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i)
        Tone(track, i * 0.18, i == 3 ? 0.9 : 0.3, notes[i], notes[i], 0.3f, 3.0, true);
}

void Defeat(Track& track) {
    track.Resize(1.6);
    const double notes[] = {392.0, 349.23, 311.13, 261.63};
    for (int i = 0; i < 4; ++i) Tone(track, i * 0.25, i == 3 ? 0.9 : 0.35, notes[i], notes[i], 0.3f, 2.5);
}

// Eight seconds of a looping march: a bass line and chords under a melody.
void Music(Track& track) {
    track.channels = 2;
    track.Resize(8.0);
    const double roots[] = {130.81, 174.61, 196.0, 130.81};
    const double melody[] = {523.25, 587.33, 659.25, 523.25, 698.46, 659.25, 587.33, 523.25,
                             783.99, 698.46, 659.25, 587.33, 523.25, 587.33, 493.88, 523.25};
    for (int bar = 0; bar < 4; ++bar) {
        const double start = bar * 2.0;
        for (int beat = 0; beat < 4; ++beat)
            Tone(track, start + beat * 0.5, 0.45, roots[bar], roots[bar], 0.35f, 4.0, true);
        for (double third : {1.25992, 1.49831})
            Tone(track, start, 1.9, roots[bar] * 2 * third, roots[bar] * 2 * third, 0.1f, 0.8);
        for (int n = 0; n < 4; ++n) {
            const double hz = melody[bar * 4 + n];
            Tone(track, start + n * 0.5, 0.45, hz, hz, 0.18f, 3.0);
        }
    }
}

// The switches: a rising tick (on), a falling one (off), a soft slide.
// A drum roll with a rising horn: a legion is raised.
void Draft(Track& track) {
    track.Resize(0.5);
    NoiseBed(track, 0.35, 600.0f, 0.35f, 0.0, 13u);
    Tone(track, 0.1, 0.4, 392.0, 523.25, 0.3f, 4.0, true);
}

// A short falling blip: a choice taken back.
void Cancel(Track& track) {
    track.Resize(0.12);
    Tone(track, 0.0, 0.12, 900.0, 450.0, 0.4f, 35.0);
}

// A soft rising blip: something picked on the map.
void Select(Track& track) {
    track.Resize(0.1);
    Tone(track, 0.0, 0.09, 800.0, 1100.0, 0.4f, 50.0, true);
}

// Two rising notes: a choice confirmed.
void Enter(Track& track) {
    track.Resize(0.35);
    Tone(track, 0.0, 0.14, 659.25, 659.25, 0.35f, 12.0, true);
    Tone(track, 0.12, 0.22, 987.77, 987.77, 0.35f, 10.0, true);
}

// Earth turned: a dull thud with grit, as an item drops into the pack.
void Shovel(Track& track) {
    track.Resize(0.2);
    Tone(track, 0.0, 0.12, 140.0, 90.0, 0.5f, 30.0);
    NoiseBed(track, 0.18, 1800.0f, 0.3f, 0.0, 17u);
}

void SwitchOn(Track& track) {
    track.Resize(0.1);
    Tone(track, 0.0, 0.1, 700.0, 1300.0, 0.4f, 40.0);
}

void SwitchOff(Track& track) {
    track.Resize(0.1);
    Tone(track, 0.0, 0.1, 1300.0, 700.0, 0.4f, 40.0);
}

void Slide(Track& track) {
    track.Resize(0.25);
    Tone(track, 0.0, 0.2, 400.0, 800.0, 0.2f, 12.0);
    NoiseBed(track, 0.25, 2000.0f, 0.15f, 0.0, 13u);
}

// ---- Battle and screen voices, each tuned by its row ----

// An arrow in flight: a hiss that falls in pitch.
std::function<void(Track&)> Whoosh(double hz) {
    return [hz](Track& track) {
        track.Resize(0.3);
        NoiseBed(track, 0.25, static_cast<float>(hz * 2.0), 0.3f, 0.0, static_cast<uint32_t>(hz));
        Tone(track, 0.0, 0.25, hz, hz * 0.6, 0.15f, 12.0);
    };
}

// Steel on steel: two bright partials that ring out quickly over a scrape.
std::function<void(Track&)> Clash(double hz) {
    return [hz](Track& track) {
        track.Resize(0.35);
        Tone(track, 0.0, 0.3, hz, hz * 0.97, 0.3f, 14.0, true);
        Tone(track, 0.0, 0.25, hz * 1.51, hz * 1.47, 0.18f, 18.0);
        NoiseBed(track, 0.06, 5000.0f, 0.25f, 0.0, static_cast<uint32_t>(hz) + 5u);
    };
}

// A lance's thrust: a short rush ending in a strike.
std::function<void(Track&)> Thrust(double hz) {
    return [hz](Track& track) {
        track.Resize(0.4);
        NoiseBed(track, 0.15, 2400.0f, 0.25f, 0.0, static_cast<uint32_t>(hz) + 9u);
        Tone(track, 0.12, 0.25, hz, hz * 0.9, 0.3f, 16.0, true);
    };
}

// A dull blow: a low falling tone with grit.
std::function<void(Track&)> Thud(double hz, double seconds) {
    return [hz, seconds](Track& track) {
        track.Resize(seconds);
        Tone(track, 0.0, seconds * 0.8, hz, hz * 0.6, 0.55f, 18.0 / seconds * 0.2);
        NoiseBed(track, seconds * 0.5, 900.0f, 0.3f, 0.0, static_cast<uint32_t>(hz) + 3u);
    };
}

// A blast: a long rumble of low noise under a dropping tone.
std::function<void(Track&)> Boom(double seconds, float cutoff) {
    return [seconds, cutoff](Track& track) {
        track.Resize(seconds);
        NoiseBed(track, seconds, cutoff, 0.9f, 0.0, static_cast<uint32_t>(cutoff));
        Tone(track, 0.0, seconds, 110.0, 45.0, 0.45f, 3.0 / seconds);
        // The tail dies away.
        const size_t frames = track.Frames();
        for (size_t i = 0; i < frames; ++i)
            track.samples[i] *= static_cast<float>(std::exp(-3.0 * static_cast<double>(i) / static_cast<double>(frames)));
    };
}

// A machine's throw: a creak, a rush and a far impact.
std::function<void(Track&)> Throw(double creakHz) {
    return [creakHz](Track& track) {
        track.Resize(0.9);
        Tone(track, 0.0, 0.2, creakHz, creakHz * 1.3, 0.25f, 6.0, true);
        NoiseBed(track, 0.5, 1500.0f, 0.2f, 0.0, static_cast<uint32_t>(creakHz));
        Tone(track, 0.55, 0.3, 120.0, 60.0, 0.5f, 10.0);
    };
}

// Footfalls or hooves: `count` soft thuds `gap` apart.
std::function<void(Track&)> Steps(int count, double gap, double hz) {
    return [count, gap, hz](Track& track) {
        track.Resize(gap * count + 0.15);
        for (int i = 0; i < count; ++i) Tone(track, i * gap, 0.12, hz, hz * 0.7, 0.45f, 30.0);
    };
}

// Waves against a hull.
void Waves(Track& track) {
    track.Resize(1.2);
    NoiseBed(track, 1.2, 500.0f, 0.8f, 1.2, 21u);
}

// Fire taking hold: a bed of crackles.
void Crackle(Track& track) {
    track.Resize(0.8);
    NoiseBed(track, 0.8, 1200.0f, 0.4f, 2.0, 23u);
    Noise sparks{31u};
    for (int i = 0; i < 18; ++i) Tone(track, (sparks.Next() + 1.0) * 0.38, 0.02, 2500.0, 1500.0, 0.15f, 150.0);
}

// Notes one after another, square or sine: chimes, fanfares, bells.
std::function<void(Track&)> Notes(std::vector<double> notes, double gap, double last, bool square) {
    return [notes, gap, last, square](Track& track) {
        track.Resize(gap * static_cast<double>(notes.size()) + last);
        for (size_t i = 0; i < notes.size(); ++i) {
            const bool end = i + 1 == notes.size();
            Tone(track, gap * static_cast<double>(i), end ? last : gap * 1.5, notes[i], notes[i], 0.3f,
                 end ? 3.0 : 8.0, square);
        }
    };
}

// Paper: a card dealt or a page laid down, a swish over a short tick.
std::function<void(Track&)> Paper(double hz, double seconds) {
    return [hz, seconds](Track& track) {
        track.Resize(seconds);
        NoiseBed(track, seconds, 4000.0f, 0.22f, 0.0, static_cast<uint32_t>(hz) + 1u);
        Tone(track, seconds * 0.6, seconds * 0.35, hz, hz * 0.8, 0.25f, 40.0);
    };
}

struct SoundRow {
    const char* stem;
    std::function<void(Track&)> make;
};

const SoundRow kSounds[] = {
    {"sfx_rain_loop", Rain},   {"sfx_snow", Snow},         {"sfx_click", Click},   {"sfx_click2", Click2},
    {"sfx_pop2", Pop},         {"sfx_pop3", Pop3},         {"sfx_flip", Flip},     {"sfx_occupy", Occupy},
    {"sfx_war", War},          {"victory", Victory},       {"defeat", Defeat},     {"bgm", Music},
    {"sfx_switch1", SwitchOn}, {"sfx_switch2", SwitchOff}, {"sfx_switch3", Slide}, {"sfx_draft", Draft},
    {"sfx_cancel", Cancel},    {"sfx_select", Select},     {"shovel", Shovel},     {"sfx_enter2", Enter},
    // Screens and battle events that share a voice with one above.
    {"sfx_conquest", War},     {"sfx_general", Enter},     {"sfx_lvup3", Select},  {"sfx_golddrop", Pop3},
    {"sfx_down", SwitchOff},   {"sfx_miss", Cancel},       {"sfx_destroy", Shovel}, {"sfx_burn", Flip},
    {"sfx_smoke", Snow},       {"sfx_rankup2", Select},    {"sfx_Bugle", War},
    // Bows, blades and lances.
    {"sfx_archery", Whoosh(1500.0)}, {"sfx_archery2", Whoosh(1700.0)}, {"sfx_archery3", Whoosh(1300.0)},
    {"sfx_archery4", Whoosh(1900.0)}, {"sfx_archery5", Whoosh(1100.0)}, {"sfx_pierce", Whoosh(2100.0)},
    {"sfx_knife", Clash(1200.0)}, {"sfx_knife1", Clash(1350.0)}, {"sfx_knife2", Clash(1100.0)},
    {"sfx_knife3", Clash(1500.0)}, {"sfx_knifestrike1", Clash(950.0)}, {"sfx_knifestrike2", Clash(850.0)},
    {"sfx_metal_impact", Clash(700.0)}, {"sfx_strike", Clash(1000.0)}, {"sfx_block1", Clash(600.0)},
    {"sfx_lancer1", Thrust(900.0)}, {"sfx_lancer2", Thrust(1000.0)}, {"sfx_lancer3", Thrust(800.0)},
    {"sfx_lancer4", Thrust(1100.0)}, {"sfx_lancer5", Thrust(750.0)},
    // Blows and falls.
    {"sfx_blunt", Thud(160.0, 0.25)}, {"sfx_hit", Thud(200.0, 0.2)}, {"sfx_hit2", Thud(240.0, 0.2)},
    {"sfx_rock", Thud(120.0, 0.35)}, {"sfx_rockhit", Thud(100.0, 0.4)}, {"sfx_stone", Thud(140.0, 0.3)},
    {"sfx_shiphit", Thud(90.0, 0.5)}, {"sfx_leg", Thud(180.0, 0.2)}, {"sfx_leg_heavy", Thud(110.0, 0.3)},
    {"sfx_percussion", Thud(260.0, 0.25)},
    // Fire, powder and machines.
    {"sfx_explode", Boom(1.0, 500.0f)}, {"sfx_gunfire2", Boom(0.5, 1400.0f)}, {"sfx_naval_gun", Boom(0.8, 700.0f)},
    {"sfx_dfire", Boom(0.6, 1000.0f)}, {"sfx_rocket", Boom(0.7, 2200.0f)}, {"sfx_chaos", Boom(0.9, 300.0f)},
    {"sfx_burning", Crackle}, {"sfx_trebuchet", Throw(180.0)}, {"sfx_rockmachine", Throw(220.0)},
    {"sfx_rockmachine2", Throw(150.0)},
    // Marching, riding and sailing.
    {"sfx_cavalrymove", Steps(4, 0.12, 220.0)}, {"sfx_elephant_move", Steps(3, 0.3, 90.0)},
    {"sfx_await", Steps(2, 0.25, 500.0)}, {"sfx_build", Steps(3, 0.2, 700.0)}, {"sfx_naval", Waves},
    // Fanfares and chimes.
    {"sfx_bell", Notes({880.0, 1318.5}, 0.3, 1.0, false)}, {"sfx_lvup", Notes({523.25, 783.99, 1046.5}, 0.1, 0.4, true)},
    {"sfx_lvup2", Notes({659.25, 880.0, 1318.5}, 0.1, 0.4, true)},
    {"sfx_rankup", Notes({392.0, 523.25, 659.25, 783.99}, 0.12, 0.6, true)},
    {"sfx_exp", Notes({1046.5, 1318.5}, 0.06, 0.15, false)}, {"sfx_up", Notes({587.33, 880.0}, 0.08, 0.2, false)},
    {"sfx_start", Notes({392.0, 392.0, 587.33}, 0.15, 0.7, true)}, {"sfx_horn", Notes({196.0, 261.63}, 0.4, 0.9, true)},
    {"sfx_shop", Notes({1318.5, 1568.0, 2093.0}, 0.07, 0.3, false)},
    {"sfx_recover", Notes({523.25, 659.25, 783.99, 1046.5}, 0.09, 0.5, false)},
    {"sfx_unlock", Notes({523.25, 783.99, 1046.5}, 0.09, 0.4, false)},
    // Paper, cards and small ticks.
    {"sfx_book1", Paper(500.0, 0.25)}, {"sfx_turn_book", Paper(450.0, 0.3)}, {"sfx_deal_cards", Paper(900.0, 0.15)},
    {"sfx_flop", Paper(300.0, 0.2)}, {"sfx_flop_end", Paper(250.0, 0.3)}, {"sfx_gflip", Paper(700.0, 0.2)},
    {"sfx_cursor", Click}, {"sfx_click3", Click2}, {"sfx_slide", Slide}, {"sfx_pop", Pop},
    {"sfx_cancel2", Cancel},
    // The lucky draw's summoning: a rising chord.
    {"sfx_summon", Notes({329.63, 440.0, 659.25, 880.0}, 0.14, 0.8, true)},
};

bool Write(const Track& track, const std::string& path) {
    const bool mp3 = path.size() > 4 && path.compare(path.size() - 4, 4, ".mp3") == 0;
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = track.channels;
    info.format = mp3 ? (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "soundgen: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    std::vector<float> clipped(track.samples);
    for (float& s : clipped) s = std::clamp(s, -1.0f, 1.0f);
    const auto frames = static_cast<sf_count_t>(track.Frames());
    const bool ok = sf_writef_float(file, clipped.data(), frames) == frames;
    sf_close(file);
    if (!ok) std::fprintf(stderr, "soundgen: short write of %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTFILE\n");
        return 2;
    }
    const std::string path = argv[1];
    const size_t slash = path.find_last_of('/');
    std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
    stem = stem.substr(0, stem.find('.'));
    for (const SoundRow& row : kSounds) {
        if (stem != row.stem) continue;
        Track track;
        row.make(track);
        return Write(track, path) ? 0 : 1;
    }
    std::fprintf(stderr, "soundgen: no sound is called %s\n", stem.c_str());
    return 1;
}
