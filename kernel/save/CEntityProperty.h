#pragma once

#include <string>
#include <vector>

#include "IEntity.h"

// One setting of the kernel's variable table with its default.
struct SPropertyDefault {
    const char* name;
    int type;  // CVariableTable type: 0 int, 1 float, 3 string
    int intValue;
    float floatValue;
    const char* text;
    // Saved in the settings file. The server settings ("CURL", "Salt",
    // "FPrint") and the run-time values never are.
    bool stored;
};

// The entity "Property": declares the kernel's settings with their defaults,
// reads the user's saved settings over them and writes them back to
// "settings.cfg" in the save container.
class CEntityProperty : public IEntity {
    bool m_changed = false;
    // The file on disk was refused: it is moved aside before the first save
    // over it.
    bool m_refused = false;
    // The stored form last read or written, to tell whether a save is due.
    std::vector<unsigned char> m_savedBytes;
    std::string m_fileName = kFileName;

    std::string GetPath() const;
    // Renames a refused file to "<name>.bad" (replacing an older one); false
    // when it stays in the way.
    bool MoveRefusedAside(const std::string& path);
    std::vector<unsigned char> BuildStoredForm() const;

public:
    static constexpr const char* kFileName = "settings.cfg";
    static constexpr const char* kRefusedSuffix = ".bad";

    CEntityProperty() = default;
    ~CEntityProperty() override = default;

    static const std::vector<SPropertyDefault>& GetDefaults();
    static bool IsStored(const char* name);

    // Adds every setting with its default, then reads the settings file.
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // Writes a setting by the type of the value and marks the settings changed.
    // False when the setting is missing or of another type.
    bool SetValue(const char* name, int value);
    bool SetValue(const char* name, float value);
    bool SetValue(const char* name, const char* text);

    // Reads the settings file over the current values; false (values kept)
    // when it is missing or refused. Only an enciphered file is read: the
    // game never writes another.
    bool LoadSettings();
    // Writes the settings file when a stored setting changed since the last
    // read or write; true when nothing had to be written.
    bool SaveSettings();
    bool IsChanged() const;
};
