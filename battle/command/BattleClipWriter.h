/*
 * Turns plain values into recorded movie actions and appends them to one clip. A helper such as
 * Turn, Prompt or MoveTo starts a MovieActionArgs with Make, fills in the fields its node needs
 * and hands it to Add, which builds the action and gives it to the clip. The writer keeps no state
 * of its own beyond the clip it writes to, so actions land in the clip in the order of the calls.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game.pb.h"
#include "command/BattleMovieRecords.h"
#include "defs/CMovieInfo.h"

// Appends recorded actions to a clip, so a command's movie is kept and
// replayed the way it was shown.
class CClipWriter {
    // Held by reference and not owned: the clip must outlive the writer. The const methods still
    // change the clip, because constness does not reach through the reference.
    CMovieClip& m_clip;

public:
    // The literal does not fit a signed 32-bit integer, so it is written unsigned and cast; the
    // colour field gets the same 32 bits as a negative number.
    static constexpr int32_t kColorCritical = static_cast<int32_t>(0xFF0000FFu);
    static constexpr int32_t kColorPlain = static_cast<int32_t>(0xFF4763FFu);
    static constexpr float kPromptDistance = -40.0f;
    static constexpr float kEffectSpeed = 0.5f;
    static constexpr int kAnimCast = 70;

    explicit CClipWriter(CMovieClip& clip) : m_clip(clip) {}

    Game::ProtoBuf::MovieActionArgs Make(const char* node, float delay) const {
        Game::ProtoBuf::MovieActionArgs values;
        values.set_node(node);
        // A zero delay is left unset, so the recorded arguments carry the field only when it says
        // something.
        if (delay != 0.0f) values.set_delay(delay);
        return values;
    }
    void Add(const Game::ProtoBuf::MovieActionArgs& values) const {
        // When no action can be created from the arguments, nothing is appended and the caller is
        // not told. Otherwise the clip takes ownership of the action.
        if (std::unique_ptr<CMovieAction> action = CreateRecordedAction(values))
            m_clip.AddAction(std::move(action), values.delay());
    }
    void Turn(int legion, int dir, float delay) const {
        Game::ProtoBuf::MovieActionArgs values = Make("legion-turn", delay);
        values.set_legionid(legion);
        values.set_dir(dir);
        Add(values);
    }
    void Animate(int legion, int animation, float delay) const {
        Game::ProtoBuf::MovieActionArgs values = Make("legion-animate", delay);
        values.set_legionid(legion);
        values.set_animtype(animation);
        Add(values);
    }
    void Prompt(const char* node, int target, const char* icon, bool critical, int damage, float delay) const {
        Game::ProtoBuf::MovieActionArgs values = Make(node, delay);
        // Compared as a string, since comparing two char pointers would compare addresses. The
        // node decides whether target is an area id or a legion id.
        if (std::string(node) == "area-prompt") {
            values.set_areaid(target);
        } else {
            values.set_legionid(target);
        }
        values.set_icon(icon);
        values.set_color(critical ? kColorCritical : kColorPlain);
        values.set_distance(kPromptDistance);
        // Damage is shown as a loss: 120 damage is recorded as -120, and a negative damage as a
        // gain.
        values.set_number(-damage);
        Add(values);
    }
    void Sound(const std::string& name, float delay) const {
        Game::ProtoBuf::MovieActionArgs values = Make("sound", delay);
        values.set_src(name);
        Add(values);
    }
    // An effect that follows a legion's facing, played as a cast.
    void Effect(const std::string& name, int matchDir, int area, int legion, float delay) const {
        Game::ProtoBuf::MovieActionArgs values = Make("effect", delay);
        values.set_name(name);
        values.set_matchdir(matchDir);
        values.set_animtype(kAnimCast);
        values.set_speed(kEffectSpeed);
        // Area 0 means no area; the field then stays unset and only the legion is named.
        if (area != 0) values.set_areaid(area);
        values.set_legionid(legion);
        Add(values);
    }
    // An effect on an area as its effect row plays it.
    void AreaEffect(const std::string& name, int area, float delay) const {
        Game::ProtoBuf::MovieActionArgs values = Make("effect", delay);
        values.set_name(name);
        values.set_speed(1.0f);
        values.set_areaid(area);
        Add(values);
    }
    // A legion's move to an area (area != 0) or to a point, at `speed` (0: at once).
    void MoveTo(int legion, int area, float x, float y, float speed, bool animated, bool autoTurn,
                float delay) const {
        Game::ProtoBuf::MovieActionArgs values = Make("legion-moveto", delay);
        values.set_legionid(legion);
        if (area != 0) values.set_areaid(area);
        values.set_x(x);
        values.set_y(y);
        values.set_speed(speed);
        values.set_animatedbegin(animated);
        values.set_animatedend(animated);
        values.set_autoturn(autoTurn);
        Add(values);
    }
};
