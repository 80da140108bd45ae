// The movie definition reader over arbitrary XML text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/knLog.h"
#include "defs/CMovieDefinitions.h"
#include "movie/MovieActionFactory.h"

namespace {

// Loads the input as movie definitions, checks every movie and a clone of it, then clears the set
// and expects it empty. CheckMovie holds the back links: each clip must point to its movie, each
// action to its clip, and each action's node name must be among those allowed in files. Names are
// compared as text, not by pointer.
void CheckMovie(const CMovieInfo& movie) {
    const auto names = CMovieDefinitions::GetFileActionNames();
    for (const auto& clip : movie.GetClips()) {
        if (clip->GetMovie() != &movie) __builtin_trap();
        for (const auto& action : clip->GetActions()) {
            if (action->GetClip() != clip.get()) __builtin_trap();
            const auto named = [&action](const char* name) { return std::strcmp(name, action->GetNode()) == 0; };
            if (std::find_if(names.begin(), names.end(), named) == names.end()) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    // The game's own action classes read their attributes from the elements.
    RegisterMovieActions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One extra byte holds the terminator, as LoadBuffer is given no length.
    char* text = new char[size + 1];
    std::memcpy(text, data, size);
    text[size] = '\0';
    CMovieDefinitions movies;
    movies.LoadBuffer(text);
    for (const auto& [id, movie] : movies.GetMovies()) {
        if (movie->GetId() != id) __builtin_trap();
        CheckMovie(*movie);
        // A copy is whole and independent of its template.
        const std::unique_ptr<CMovieInfo> copy = movie->Clone();
        if (copy->GetClips().size() != movie->GetClips().size()) __builtin_trap();
        // Run on the copy, this also catches clips still pointing at the template movie.
        CheckMovie(*copy);
    }
    movies.Clear();
    if (!movies.GetMovies().empty()) __builtin_trap();
    return 0;
}
