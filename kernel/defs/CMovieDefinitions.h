#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>

#include "data/DataTableAccess.h"
#include "defs/CDefinitionFile.h"
#include "defs/CMovieInfo.h"

// The movie templates of "config/def_movies.xml": an ordered table from
// movie id to movie. A movie may start as a copy of one read earlier
// ("template") and place its own clips among the copied ones by index.
class CMovieDefinitions : public CDefinitionFile {
public:
    // Makes the action of a known node name from its element; null makes no
    // action. `node` is the shared text of GetFileActionNames.
    using ActionCreator =
        std::function<std::unique_ptr<CMovieAction>(const char* node, const CXmlNode& element)>;

    static constexpr const char* kFileName = "config/def_movies.xml";
    // A "loop" repeats its clips at most this often; more is cut and logged.
    static constexpr int kMaxLoopRepeat = 1000;

private:
    std::map<int, std::unique_ptr<CMovieInfo>> m_movies;
    ActionCreator m_actionCreator;

public:
    CMovieDefinitions();
    ~CMovieDefinitions() override;

    const char* GetFileName() const override { return kFileName; }
    void Load(CXmlDocument& document) override;
    void Clear() override;

    // Without a creator the process-wide default makes the actions; without
    // either every known action is a plain CMovieAction.
    void SetActionCreator(ActionCreator creator) { m_actionCreator = std::move(creator); }
    // Installed once at start-up by the library that holds the action classes.
    static void SetDefaultActionCreator(ActionCreator creator);
    static const ActionCreator& GetDefaultActionCreator();

    const std::map<int, std::unique_ptr<CMovieInfo>>& GetMovies() const { return m_movies; }
    const CMovieInfo* Find(int id) const;

    // Builds one clip with its actions and appends it to the movie.
    void ParseMovieClip(CMovieInfo& movie, CXmlDocument& document, const CXmlNode& element);
    // The action of the element's name added to the clip, or null (and
    // nothing added) for a name that is not made from the file.
    CMovieAction* CreateMovieAction(CMovieClip& clip, const CXmlNode& element);

    // The node names of the actions made from the file, one shared text each.
    static std::span<const char* const> GetFileActionNames();

private:
    void ReadMovie(CXmlDocument& document, const CXmlNode& element);
};

// ---- Lookups over the data system ----

const CMovieDefinitions& GetMovieDefinitions(const CDataSystem& data);
