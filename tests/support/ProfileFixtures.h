/*
 * Points the file utilities' writable root at a fresh temporary directory while a CWritableFolder
 * lives, and builds a progress message with fixed contents to store in it. The root is set through
 * a static call, so it belongs to the whole process. Keep one folder alive at a time, because the
 * destructor of any of them resets the root for all. File, Exists, Read and Write go straight to
 * the disk, past the file utilities, so a test can inspect or damage what the game saved.
 */
#pragma once

// Shared by the profile tests and benchmarks: a writable folder of their
// own, and a profile record with every saved part filled.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "Game.pb.h"
#include "file/knFileUtilsLinux.h"

// Makes an empty writable folder for the game and removes it afterwards.
class CWritableFolder {
    std::filesystem::path m_path;

public:
    CWritableFolder() {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // string literal pointer.
        char pattern[] = "/tmp/mf_profile_XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) m_path = made;
        knFileUtilsLinux::SetWritableRoot(m_path.string());
    }
    ~CWritableFolder() {
        // The root is reset before the directory goes, so the file utilities never point at a
        // deleted folder. The error_code overload keeps a failed removal from throwing out of the
        // destructor.
        knFileUtilsLinux::SetWritableRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CWritableFolder(const CWritableFolder&) = delete;
    CWritableFolder& operator=(const CWritableFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The name must be relative: joining an absolute one would discard the folder.
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_path / name); }
    // A missing file reads as an empty string, the same as an empty one; Exists tells them apart.
    std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes have been handed
        // to the system when Write returns.
        std::ofstream(File(name), std::ios::binary | std::ios::trunc) << bytes;
    }
};

// A progress record with every part a store saves, as a store writes it
// (sets ascending, one element per key), on the demo tables' ids.
inline Game::ProtoBuf::ProgressArgs MakeFullProgress(int conquestLogs = 20) {
    Game::ProtoBuf::ProgressArgs progress;
    for (int id : {3, 7}) progress.add_openedguidances(id);
    for (int id : {1, 2}) progress.add_closedguidances(id);
    for (int id : {600, 601}) progress.add_bizgifts(id);
    for (const char* tip : {"chapter1", "conquestTutorial", "unlockTroop11201"}) progress.add_newtips(tip);
    progress.set_reviewstar(0);
    progress.set_reviewcd(3);
    auto* achievement = progress.add_achievementlist();
    achievement->set_id(2);
    achievement->set_step(4);
    for (int id = 1; id <= 3; ++id) {
        auto* stage = progress.add_stages();
        stage->set_id(id);
        // Stages 1 and 2 get 0x101, stage 3 gets -1, so both kinds of value are stored.
        stage->set_status(id == 3 ? -1 : 0x101);
    }
    // The count scales the record's size: the default 20 gives ids 1 to 20 with scores 100 to
    // 2000. With 0 there are no logs and the max log id below is 0.
    for (int id = 1; id <= conquestLogs; ++id) {
        auto* log = progress.add_conquestlogs();
        log->set_id(id);
        log->set_conquestid(1);
        log->set_countryid(2);
        log->set_finished(true);
        log->set_score(100 * id);
        auto* item = log->add_items();
        item->set_behaviortype(40);
        item->add_behaviorargs(id);
    }
    progress.set_conquestmaxlogid(conquestLogs);
    progress.set_conquestoldscore(10);
    progress.set_conquestnewscore(20);
    progress.set_conquestrankreward(1);
    progress.add_conquestplaypowers(5);
    auto* record = progress.add_conquestrecords();
    record->set_conquestid(1);
    record->set_bestscore(900);
    record->set_bestgrade(2);
    auto* purchase = progress.mutable_purchase();
    purchase->set_medal(60);
    purchase->set_day(2);
    // Calling the mutable accessor is enough to make the submessage present, though none of its
    // fields is set.
    progress.mutable_rewardedad();
    progress.mutable_dailygift();
    auto* task = progress.add_dailytask();
    task->set_id(1);
    progress.set_dailytaskrefresh(20000);
    auto* reward = progress.add_stagerewards();
    reward->set_id(1);
    reward->set_status(1);
    progress.add_fetterargs();
    auto* sweep = progress.add_dailysweep();
    sweep->set_chapterid(1);
    sweep->set_ntimes(2);
    auto* activity = progress.add_activities();
    activity->set_code(7);
    activity->set_topstepindex(1);
    auto* gift = progress.add_limittimegiftinfos();
    gift->set_id(7);
    gift->add_settingids(1);
    progress.add_expeditions()->set_cityid(1);
    progress.add_treasurehuntembattlerec(1001);
    auto* city = progress.mutable_empire()->add_cities();
    city->set_cityid(1);
    city->set_stageid(1);
    progress.add_famouspassnodes(11);
    progress.add_famouschapterrewards(1);
    auto* rogue = progress.add_roguelogs();
    rogue->set_stageid(3);
    rogue->set_score(50);
    // Appends an element with default values, so the list has one entry rather than none.
    progress.add_roguerelics();
    progress.add_roguebonuses();
    progress.add_redeemedcodes("WELCOME");
    progress.set_gameversion(152700);
    return progress;
}
