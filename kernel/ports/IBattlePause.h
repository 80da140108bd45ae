#pragma once

// What the dialogs ask of the battle that runs: to pause it while they are up,
// and whether the side to move is not the user's (a dialog then answers
// itself). The battle library installs one while its game controller exists
// and removes it when the controller goes; tests install their own.
class IBattlePause {
public:
    virtual ~IBattlePause() = default;

    virtual void SetPaused(bool paused) = 0;
    // The current faction is a computer's, or the battle plays itself.
    virtual bool IsComputerActing() const = 0;

    // The installed battle or null (process-wide; the installer keeps ownership).
    static IBattlePause* GetCurrent() { return Current(); }
    static void SetCurrent(IBattlePause* battle) { Current() = battle; }

private:
    static IBattlePause*& Current() {
        static IBattlePause* current = nullptr;
        return current;
    }
};
