/*
 * Checks the identifiers kept as files in the writable folder, and the architecture names made
 * from processor types. ReadKeychainIdentifier fills its argument either way: it returns true with
 * the stored value, or false with a newly made one. The tests look at the files themselves through
 * stat, taking the mode for who may read them and the inode number for whether a file was
 * replaced. Each test has its own folder, so nothing stored by one is seen by the next.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <string>

#include "app/AppTestSupport.h"
#include "platform/knDeviceIdentity.h"
#include "platform/knDeviceInfo.h"

namespace {

// A version 4 UUID in upper case: the third group starts with 4, the fourth with 8, 9, A or B.
// regex_match takes the whole string, so no anchors are needed.
const std::regex kUuidForm("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");

// A failed stat is recorded as a test failure but does not stop the test; the caller then gets a
// zeroed struct.
struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

class DeviceIdentityTest : public ::testing::Test {
protected:
    CTempWritableFolder m_folder;

    std::string IdentityPath() const { return m_folder.File(kDeviceIdentityFile); }
};

TEST_F(DeviceIdentityTest, WithNothingStoredEachReadGivesANewIdentifierThatIsNotStored) {
    std::string first;
    std::string second;
    EXPECT_FALSE(ReadKeychainIdentifier(first));
    EXPECT_FALSE(ReadKeychainIdentifier(second));
    EXPECT_TRUE(std::regex_match(first, kUuidForm)) << first;
    EXPECT_TRUE(std::regex_match(second, kUuidForm)) << second;
    EXPECT_NE(first, second);
    struct stat info {};
    EXPECT_NE(::stat(IdentityPath().c_str(), &info), 0);
}

TEST_F(DeviceIdentityTest, AStoredIdentifierIsReadBackFromAPrivateFileAndWrittenOnce) {
    std::string identifier;
    NewIdentifier(identifier);
    StoreDeviceIdInKeychain(identifier);
    const struct stat stored = StatOf(IdentityPath());
    // The mask drops the file type bits, leaving the permissions: read and write for the owner
    // alone.
    EXPECT_EQ(stored.st_mode & 0777, 0600u);

    std::string read;
    EXPECT_TRUE(ReadKeychainIdentifier(read));
    EXPECT_EQ(read, identifier);

    // The same value again: no second write (a write replaces the file).
    StoreDeviceIdInKeychain(identifier);
    EXPECT_EQ(StatOf(IdentityPath()).st_ino, stored.st_ino);

    StoreDeviceIdInKeychain("ACCOUNT-CHOSEN-ID");
    // A different value does replace the file, and it need not have the UUID form to be stored and
    // read back.
    EXPECT_NE(StatOf(IdentityPath()).st_ino, stored.st_ino);
    EXPECT_TRUE(ReadKeychainIdentifier(read));
    EXPECT_EQ(read, "ACCOUNT-CHOSEN-ID");
}

TEST_F(DeviceIdentityTest, ADamagedIdentityFileCountsAsNothingStored) {
    // Too long, a control character inside, and empty: each must be refused on reading, and a
    // fresh identifier given in its place.
    const std::string cases[] = {std::string(300, 'A'), std::string("ABC\ndef"), std::string()};
    for (const std::string& content : cases) {
        std::ofstream(IdentityPath(), std::ios::binary | std::ios::trunc) << content;
        std::string read;
        EXPECT_FALSE(ReadKeychainIdentifier(read)) << content.size() << " bytes";
        EXPECT_TRUE(std::regex_match(read, kUuidForm));
    }
    // A value that would read back as damage is not stored either.
    StoreDeviceIdInKeychain("bad\tvalue");
    std::string read;
    EXPECT_FALSE(ReadKeychainIdentifier(read));
}

TEST_F(DeviceIdentityTest, TheVendorIdentifierIsMadeOnceAndKept) {
    std::string first;
    std::string second;
    // Nothing is stored yet, but unlike ReadKeychainIdentifier the first call succeeds, because it
    // keeps the identifier it makes.
    EXPECT_TRUE(GetVendorIdentifier(first));
    EXPECT_TRUE(GetVendorIdentifier(second));
    EXPECT_TRUE(std::regex_match(first, kUuidForm)) << first;
    EXPECT_EQ(first, second);
    EXPECT_EQ(StatOf(m_folder.File(kVendorIdentifierFile)).st_mode & 0777, 0600u);
    EXPECT_EQ(GetVendorIdentifierOrUnknown(), first);
    EXPECT_EQ(GetVendorIdentifierHash(), GetVendorIdentifierHash());
}

TEST(DeviceInfoTest, ProcessorTypesAndSubtypesNameTheArchitecture) {
    struct Row {
        int32_t type;
        int32_t subtype;
        const char* name;
    };
    // A subtype counts only together with its type: 64-bit ARM with subtype 7 and ARM with subtype
    // 3 fall back to the family's name, while an unlisted type is unknown whatever its subtype.
    const Row rows[] = {
        {kCpuTypeArm64, 1, "arm64v8"}, {kCpuTypeArm64, 2, "arm64e"}, {kCpuTypeArm64, 7, "arm64"},
        {kCpuTypeArm, 6, "armv6"},     {kCpuTypeArm, 9, "armv7"},    {kCpuTypeArm, 11, "armv7s"},
        {kCpuTypeArm, 13, "armv8"},    {kCpuTypeArm, 3, "arm"},      {7, 3, "unknown"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CpuArchitectureName(row.type, row.subtype), row.name) << row.type << "/" << row.subtype;
    }
    int32_t type = -1;
    int32_t subtype = -1;
    CpuTypeOfMachine("aarch64", type, subtype);
    EXPECT_EQ(CpuArchitectureName(type, subtype), "arm64");
    // The variables still hold the ARM values here, so "unknown" shows that this call overwrote
    // them.
    CpuTypeOfMachine("x86_64", type, subtype);
    EXPECT_EQ(CpuArchitectureName(type, subtype), "unknown");
    EXPECT_FALSE(GetMachineName().empty());
    EXPECT_FALSE(GetSystemVersion().empty());
    EXPECT_TRUE(IsUserActionEnabled());
    EXPECT_FALSE(HasBottomSafeArea());
}

}  // namespace
