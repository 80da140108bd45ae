#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Game::ProtoBuf {
class BattleArgs;
class BattleProcessArgs;
}  // namespace Game::ProtoBuf
struct SMovieClip;

// Battle files and battle process files.
//
// A battle file (a stage document "battle/battle%d.btlx", a template, or a
// per-mode battle save) holds exactly one serialised BattleArgs, with no
// header, length or checksum; a process file holds exactly one
// BattleProcessArgs. Bytes that do not parse fail the load and leave the
// record cleared, never half-built. Every write goes to a temporary file that
// is synced and renamed, so a failed write leaves the old file.
class CBattleFile {
public:
    // Battle files, saves and templates larger than this are refused unread.
    static constexpr std::size_t kMaxFileSize = 16u << 20;

    // "battle/battle%d.btlx" with the stage id.
    static std::string StageDocumentPath(int stageId);

    static bool ParseBattle(const void* data, std::size_t size, Game::ProtoBuf::BattleArgs* args);
    static bool LoadBattle(const std::string& path, Game::ProtoBuf::BattleArgs* args);
    static bool SaveBattle(const std::string& path, const Game::ProtoBuf::BattleArgs& args);

    // A template path read from a file: relative, under "battle/", ending in
    // ".btlx", with no empty, "." or ".." part.
    static bool IsTemplatePath(const std::string& path);
    // Reads the template `templatePath` below `rootDir` ("" for the working
    // folder). False, with `tmpl` empty, when the path is not a template path
    // or the file does not load.
    static bool LoadTemplate(const std::string& rootDir, const std::string& templatePath,
                             Game::ProtoBuf::BattleArgs* tmpl);

    static bool ParseProcess(const void* data, std::size_t size, Game::ProtoBuf::BattleProcessArgs* process);
    // Appends the file's clips, each rebuilt by its actions' kinds. GameMode
    // and StageId are not read; a file that does not load leaves `clips` alone.
    static bool LoadProcess(const std::string& path, std::vector<SMovieClip>* clips);
    // Writes the clips in order; GameMode and StageId are never set.
    static bool SaveProcess(const std::string& path, const std::vector<SMovieClip>& clips);
};
