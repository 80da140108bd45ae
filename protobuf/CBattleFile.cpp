/*
 * Moves single protobuf records between files and memory. A load reads the whole file under a size
 * limit and passes the bytes to one parse routine, which either fills the message or leaves it
 * empty. A save serialises into memory first and then replaces the file in one step. Templates go
 * through a path check before the same load, and process files use CMovieRecord to turn records
 * into clips and back. No state is kept between calls.
 */
#include "CBattleFile.h"

#include <climits>
#include <cstring>
#include <exception>
#include <string_view>

#include "CMovieRecord.h"
#include "Game.pb.h"
#include "base/knLog.h"
#include "file/knAtomicFile.h"
#include "file/knRegularFile.h"

namespace pb = Game::ProtoBuf;

namespace {

constexpr std::string_view kBattleFolder = "battle/";
constexpr std::string_view kBattleExtension = ".btlx";

// The whole file; false when it is missing, no regular file (a FIFO or a
// folder would block or mislead the parser) or too large for a record.
bool ReadWholeFile(const std::string& path, std::string* bytes) {
    return kn::ReadRegularFile(path, CBattleFile::kMaxFileSize, *bytes);
}

// Parses one whole record; on failure the record is cleared so no caller can
// build from a half-parsed one.
bool ParseWhole(const void* data, std::size_t size, google::protobuf::Message* message) {
    // Comes before the checks, so the early return below also leaves the record empty and not with
    // the caller's old content.
    message->Clear();
    // ParseFromArray takes its size as an int, so a larger value would not survive the cast. Null
    // data with size 0 goes on as an empty record.
    if (size > INT_MAX || (data == nullptr && size > 0)) return false;
    bool ok = false;
    try {
        ok = message->ParseFromArray(data, static_cast<int>(size));
    } catch (const std::exception&) {
        ok = false;  // allocation failure on absurd lengths
    }
    // A parse that fails midway leaves the fields read so far in the message.
    if (!ok) message->Clear();
    return ok;
}

bool WriteWhole(const std::string& path, const google::protobuf::Message& message) {
    std::string bytes;
    bool ok = false;
    try {
        // The record is complete in memory before the path is touched, so a failure here leaves an
        // existing file as it was.
        ok = message.SerializeToString(&bytes);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        KN_LOG_WARNING("Battle file: cannot write %s: the record does not serialise", path.c_str());
        return false;
    }
    return kn::WriteFileAtomic(path, bytes.data(), bytes.size());
}

}  // namespace

// Stage 12 gives "battle/battle12.btlx", a form that IsTemplatePath accepts. The path is relative.
std::string CBattleFile::StageDocumentPath(int stageId) {
    return std::string(kBattleFolder) + "battle" + std::to_string(stageId) + std::string(kBattleExtension);
}

bool CBattleFile::ParseBattle(const void* data, std::size_t size, pb::BattleArgs* args) {
    return ParseWhole(data, size, args);
}

bool CBattleFile::LoadBattle(const std::string& path, pb::BattleArgs* args) {
    // Needed besides the clearing in the parse, because a failed read returns before the parse
    // starts.
    args->Clear();
    std::string bytes;
    if (!ReadWholeFile(path, &bytes)) return false;
    if (!ParseBattle(bytes.data(), bytes.size(), args)) {
        KN_LOG_WARNING("Battle file: %s is damaged", path.c_str());
        return false;
    }
    return true;
}

bool CBattleFile::SaveBattle(const std::string& path, const pb::BattleArgs& args) {
    return WriteWhole(path, args);
}

bool CBattleFile::IsTemplatePath(const std::string& path) {
    const std::string_view view(path);
    // The folder is 7 characters and the extension 5, so "battle/.btlx" with its 12 is already
    // turned away here.
    if (view.size() <= kBattleFolder.size() + kBattleExtension.size()) return false;
    if (!view.starts_with(kBattleFolder) || !view.ends_with(kBattleExtension)) return false;
    // A std::string can hold a zero byte, but a C path ends at it: "battle/x", a zero byte and
    // ".btlx" would pass the extension test and then open "battle/x".
    if (view.find('\0') != std::string_view::npos) return false;

    std::string_view rest = view.substr(kBattleFolder.size());
    while (true) {
        const std::size_t slash = rest.find('/');
        // On the last part slash is npos and substr takes the remainder: "battle/a/b.btlx" yields
        // "a", then "b.btlx".
        const std::string_view part = rest.substr(0, slash);
        // A doubled slash shows up as an empty part. A ".." is refused even where the path would
        // stay inside the folder, as in "battle/a/../b.btlx".
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) {
            // The file name itself needs a name in front of the extension.
            return part.size() > kBattleExtension.size();
        }
        rest.remove_prefix(slash + 1);
    }
}

bool CBattleFile::LoadTemplate(const std::string& rootDir, const std::string& templatePath,
                               pb::BattleArgs* tmpl) {
    tmpl->Clear();
    if (!IsTemplatePath(templatePath)) {
        KN_LOG_WARNING("Battle file: template path \"%s\" refused: not a battle file under battle/", templatePath.c_str());
        return false;
    }
    // The slash is added only behind a real root; behind an empty one it would turn the relative
    // path into an absolute one.
    const std::string full = rootDir.empty() ? templatePath : rootDir + "/" + templatePath;
    return LoadBattle(full, tmpl);
}

bool CBattleFile::ParseProcess(const void* data, std::size_t size, pb::BattleProcessArgs* process) {
    return ParseWhole(data, size, process);
}

bool CBattleFile::LoadProcess(const std::string& path, std::vector<SMovieClip>* clips) {
    std::string bytes;
    if (!ReadWholeFile(path, &bytes)) return false;
    pb::BattleProcessArgs process;
    if (!ParseProcess(bytes.data(), bytes.size(), &process)) {
        KN_LOG_WARNING("Battle file: process file %s is damaged", path.c_str());
        return false;
    }
    for (const pb::MovieClipArgs& record : process.movieclips()) {
        SMovieClip clip;
        // The clip is appended even if none of its actions can be rebuilt, so a file with three
        // clip records adds three clips.
        CMovieRecord::RebuildClip(record, &clip);
        clips->push_back(std::move(clip));
    }
    return true;
}

bool CBattleFile::SaveProcess(const std::string& path, const std::vector<SMovieClip>& clips) {
    pb::BattleProcessArgs process;
    // add_movieclips appends an empty record owned by the process message, and WriteClip fills it
    // in place.
    for (const SMovieClip& clip : clips) CMovieRecord::WriteClip(clip, process.add_movieclips());
    return WriteWhole(path, process);
}
