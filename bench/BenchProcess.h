/*
 * Starts child processes for benchmarks: Environment builds the variable list and Spawn launches a
 * program with it, discarding standard output and sending standard error to the chosen file.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

// The environment without the named variables, with the additions.
inline std::vector<std::string> Environment(const std::vector<std::string>& drop,
                                            const std::vector<std::string>& add) {
    std::vector<std::string> out;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // An entry without '=' counts as a name in full, since substr accepts npos as its length.
        const std::string name = entry.substr(0, entry.find('='));
        const bool dropped = std::find(drop.begin(), drop.end(), name) != drop.end() ||
                             std::any_of(add.begin(), add.end(), [&](const std::string& a) {
                                 // The '=' is part of the comparison, so adding "PATHX=1" does not
                                 // drop an inherited "PATH".
                                 return a.compare(0, name.size() + 1, name + "=") == 0;
                             });
        if (!dropped) out.push_back(entry);
    }
    out.insert(out.end(), add.begin(), add.end());
    return out;
}

// Starts a program; its standard output and error go to the file (or are
// thrown away), fd3 when given becomes its descriptor 3. -1 when it cannot start.
inline pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, const std::string& output,
                   int fd3 = -1) {
    const char* to = output.empty() ? "/dev/null" : output.c_str();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, to, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
    std::vector<char*> argv;
    // The pointers lead into args and env, which Spawn holds by value, so they stay valid through
    // the call. args needs at least the program name.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    // Returns an error number instead of setting errno, with 0 for success. The caller has to wait
    // for the returned pid.
    const int spawned = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}
