/*
 * Turns the movie file into a table of movies, each with clips and their actions. Load hands each
 * element to ReadMovie, which starts from a template copy or an empty movie, and ParseMovieClip
 * adds clips one by one. CreateMovieAction accepts only names from a fixed list and leaves the
 * making to a creator: the object's own, else the process-wide default, else a plain CMovieAction.
 * The default creator must be set before Load for its action classes to be used, since actions are
 * made while reading.
 */
#include "defs/CMovieDefinitions.h"

#include <cstring>

#include "base/knLog.h"

namespace {

// The action elements of the definition file. "area-update", "legion-update"
// and the troop actions exist only in recorded clips and are not made here.
constexpr const char* kFileActionNames[] = {
    "none",           "refresh",       "talk",        "conversation",   "music",          "sound",
    "effect",         "touch",         "alert",       "invoke",         "wait",           "enter",
    "guide",          "camera-moveto", "camera-vib",  "camera-lock",    "area-highlight", "area-prompt",
    "legion-show",    "legion-hide",   "legion-fade", "legion-turn",    "legion-moveto",  "legion-moveby",
    "legion-animate", "legion-prompt", "legion-mark", "element-scroll",
};

// Answers the table's own pointer, not the argument: actions keep the pointer without copying, and
// the table's text outlives any parsed document.
const char* FindFileActionName(const char* name) {
    for (const char* node : kFileActionNames) {
        if (std::strcmp(node, name) == 0) return node;
    }
    return nullptr;
}

}  // namespace

namespace {

// A static inside a function is built on first use, so the default can be set even while other
// static objects are being initialised.
CMovieDefinitions::ActionCreator& DefaultCreator() {
    static CMovieDefinitions::ActionCreator creator;
    return creator;
}

}  // namespace

void CMovieDefinitions::SetDefaultActionCreator(ActionCreator creator) { DefaultCreator() = std::move(creator); }

const CMovieDefinitions::ActionCreator& CMovieDefinitions::GetDefaultActionCreator() { return DefaultCreator(); }

CMovieDefinitions::CMovieDefinitions() = default;

CMovieDefinitions::~CMovieDefinitions() = default;

std::span<const char* const> CMovieDefinitions::GetFileActionNames() { return kFileActionNames; }

void CMovieDefinitions::Load(CXmlDocument& document) {
    const CXmlNode root = document.FindChild(CXmlNode(), "movies");
    for (CXmlNode element = FirstItem(document, root, "movie"); !element.IsNull();
         element = document.NextElement(element)) {
        ReadMovie(document, element);
    }
}

void CMovieDefinitions::ReadMovie(CXmlDocument& document, const CXmlNode& element) {
    const int id = element.GetAttrInt("id", 0);
    // Erasing before the template lookup also means a movie cannot copy an earlier definition of
    // its own id: movie 5 with template 5 finds nothing and starts empty.
    m_movies.erase(id);  // the later definition of an id wins

    // Templates are taken from what is already read: a copy, never a link,
    // so no chain of templates is walked and a cycle cannot arise.
    const int templateId = element.GetAttrInt("template", 0);
    std::unique_ptr<CMovieInfo> movie;
    if (templateId > 0) {
        const auto found = m_movies.find(templateId);
        if (found != m_movies.end()) {
            movie = found->second->Clone();
            movie->SetId(id);
        } else if (templateId == id) {
            KN_LOG_WARNING("Movies: movie %d names itself as its template; it starts empty", id);
        } else {
            KN_LOG_WARNING(
                "Movies: movie %d uses template %d, which is not defined before it; it starts empty", id,
                templateId);
        }
    }
    // Covers both a movie without a template and one whose template was not found; the latter is
    // still read, with only its own clips.
    if (movie == nullptr) movie = std::make_unique<CMovieInfo>(id);
    // These three are set even when the attribute is missing, so a copy does not inherit the
    // template's tag, concurrent flag or scenes.
    movie->SetTag(element.GetAttrInt("tag", 0));
    movie->SetConcurrent(element.GetAttrBool("concurrent", false));
    movie->SetScenes(element.GetAttrString("scenes", ""));

    for (CXmlNode child = document.FindChild(element, nullptr); !child.IsNull();
         child = document.NextElement(child)) {
        const char* name = child.GetName();
        if (std::strcmp(name, "clip") == 0) {
            ParseMovieClip(*movie, document, child);
        } else if (std::strcmp(name, "loop") == 0) {
            // A missing repeat places the clips once; 0 or a negative number places none.
            int repeat = child.GetAttrInt("repeat", 1);
            if (repeat > kMaxLoopRepeat) {
                KN_LOG_WARNING("Movies: movie %d repeats a loop %d times; cut to %d", id, repeat,
                               kMaxLoopRepeat);
                repeat = kMaxLoopRepeat;
            }
            // Each round parses the elements again, so every repetition gets clips and actions of
            // its own, with the same index. Two clips repeated 3 times give six, in the order A B
            // A B A B.
            for (int i = 0; i < repeat; ++i) {
                for (CXmlNode clip = FirstItem(document, child, "clip"); !clip.IsNull();
                     clip = document.NextElement(clip)) {
                    ParseMovieClip(*movie, document, clip);
                }
            }
        }
    }
    // Only a movie that names a template is sorted, to place its clips among the copied ones;
    // others keep file order whatever their indexes. A clip without an index counts as 0.
    if (templateId > 0) movie->SortClipsByIndex();
    // Stored only once complete, so while its clips are read the movie cannot be found in the
    // table.
    m_movies[id] = std::move(movie);
}

void CMovieDefinitions::ParseMovieClip(CMovieInfo& movie, CXmlDocument& document, const CXmlNode& element) {
    auto made = std::make_unique<CMovieClip>();
    made->SetDelay(element.GetAttrFloat("delay", 0.0f));
    // The movie takes ownership first; the returned pointer is used to fill the clip in place.
    CMovieClip* clip = movie.AddClip(std::move(made));
    clip->SetScene(element.GetAttrString("scene", ""));
    clip->SetIndex(element.GetAttrInt("index", 0));
    for (CXmlNode child = document.FindChild(element, nullptr); !child.IsNull();
         child = document.NextElement(child)) {
        CreateMovieAction(*clip, child);
    }
}

CMovieAction* CMovieDefinitions::CreateMovieAction(CMovieClip& clip, const CXmlNode& element) {
    const char* node = FindFileActionName(element.GetName());
    // Unknown names are passed over without a log entry, and the clip's other actions are still
    // made.
    if (node == nullptr) return nullptr;
    // Bound by reference, so the std::function is not copied for each action.
    const ActionCreator& creator = m_actionCreator ? m_actionCreator : GetDefaultActionCreator();
    std::unique_ptr<CMovieAction> action =
        creator ? creator(node, element) : std::make_unique<CMovieAction>(node, element);
    if (action == nullptr) return nullptr;
    // Taken before the move, which leaves the unique_ptr empty; the clip owns the action
    // afterwards. The delay of 0 passed next keeps the one the action read from its element.
    CMovieAction* added = action.get();
    clip.AddAction(std::move(action), 0.0f);
    return added;
}

const CMovieInfo* CMovieDefinitions::Find(int id) const {
    const auto found = m_movies.find(id);
    return found != m_movies.end() ? found->second.get() : nullptr;
}

// Frees the movies and ends pointers obtained from Find; the action creator stays set for the next
// Load.
void CMovieDefinitions::Clear() { m_movies.clear(); }
