#include "AppEnvironment.h"
#include "BundleInfo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace zorvik;
using Flavor = AppEnvironment::Flavor;

namespace {

class BundleScope {
public:
    explicit BundleScope(const BundleInfo& info) : m_old(BundleInfo::main()) { BundleInfo::setMain(info); }
    ~BundleScope() { BundleInfo::setMain(m_old); }

private:
    BundleInfo m_old;
};

TEST(AppEnvironment, NamesAndLocationsOfBothFlavours)
{
    test::TemporaryHome home;
    const QString h = home.path();
    struct Row {
        AppEnvironment environment;
        const char* bundleID;
        const char* displayName;
        const char* keychain;
        QString storage, logs, defaults;
    } rows[] = {
        { AppEnvironment::development(), "app.zorvik.mac.dev", "Zorvik Dev", "app.zorvik.ai-provider.dev",
          h + "/.local/share/Zorvik Dev", h + "/.local/state/Zorvik Dev", h + "/.config/app.zorvik.mac.dev.conf" },
        { AppEnvironment::production(), "app.zorvik.mac", "Zorvik", "app.zorvik.ai-provider",
          h + "/.local/share/Zorvik", h + "/.local/state/Zorvik", h + "/.config/app.zorvik.mac.conf" },
    };
    for (const Row& row : rows) {
        const AppEnvironment& e = row.environment;
        EXPECT_EQ(e.bundleID(), row.bundleID);
        EXPECT_EQ(e.defaultsSuiteName(), e.bundleID());
        EXPECT_EQ(e.displayName(), row.displayName);
        EXPECT_EQ(e.storageDirectoryName(), e.displayName());
        EXPECT_EQ(e.keychainService(), row.keychain);
        EXPECT_EQ(e.storageRoot(), row.storage);
        EXPECT_EQ(e.logDirectory(), row.logs);
        EXPECT_EQ(e.defaultsPath(), row.defaults);
    }
    EXPECT_NE(AppEnvironment::development(), AppEnvironment::production());
    EXPECT_EQ(AppEnvironment(Flavor::development), AppEnvironment::development());
}

TEST(AppEnvironment, FlavourResolution)
{
    struct Case {
        std::optional<QString> bundleID, buildFlavor;
        Flavor fallback, expected;
    } cases[] = {
        { "app.zorvik.mac.dev", "production", Flavor::production, Flavor::development },
        { "app.zorvik.mac", "development", Flavor::development, Flavor::production },
        { std::nullopt, "development", Flavor::production, Flavor::development },
        { std::nullopt, std::nullopt, Flavor::production, Flavor::production },
        { std::nullopt, "Development", Flavor::production, Flavor::production },
        { "com.example.other", "development", Flavor::production, Flavor::development },
        { "APP.ZORVIK.MAC.DEV", std::nullopt, Flavor::production, Flavor::production },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppEnvironment::resolve(c.bundleID, c.buildFlavor, c.fallback), c.expected)
            << c.bundleID.value_or("-").toStdString() << " " << c.buildFlavor.value_or("-").toStdString();
    EXPECT_EQ(AppEnvironment::flavorFromString("production"), Flavor::production);
    EXPECT_FALSE(AppEnvironment::flavorFromString("Production").has_value());
}

TEST(AppEnvironment, CurrentReadsTheProgramsOwnInformation)
{
    {
        BundleScope scope(BundleInfo {});
        EXPECT_EQ(AppEnvironment::current(), AppEnvironment::production());
        EXPECT_EQ(AppEnvironment::productName(), "Zorvik");
    }
    {
        BundleInfo info;
        info.values.insert("ZorvikBuildFlavor", "development");
        info.values.insert("ZorvikProductName", " \n Zorvik Beta\t");
        BundleScope scope(info);
        EXPECT_EQ(AppEnvironment::current(), AppEnvironment::development());
        EXPECT_EQ(AppEnvironment::productName(), "Zorvik Beta");
    }
    {
        BundleInfo info;
        info.values.insert("ZorvikBuildFlavor", 1);
        info.values.insert("ZorvikProductName", 7);
        BundleScope scope(info);
        EXPECT_EQ(AppEnvironment::current(), AppEnvironment::production());
        EXPECT_EQ(AppEnvironment::productName(), "Zorvik");
    }
    EXPECT_EQ(AppEnvironment::resolveProductName(std::nullopt), "Zorvik");
    EXPECT_EQ(AppEnvironment::resolveProductName(QString("  \n ")), "Zorvik");
}

TEST(AppEnvironment, DefaultsAreSharedByEveryProcessOfTheFlavour)
{
    test::TemporaryHome home;
    UserDefaults written = AppEnvironment::production().defaults();
    written.setString("interfaceLanguage", "zh-Hans");
    written.setBool("recordingEnabled", true);
    // A second opening, as another program would, reads the same values.
    const UserDefaults read = AppEnvironment::production().defaults();
    EXPECT_EQ(read.string("interfaceLanguage"), QString("zh-Hans"));
    EXPECT_EQ(read.boolean("recordingEnabled"), true);
    EXPECT_FALSE(AppEnvironment::development().defaults().string("interfaceLanguage").has_value());
    EXPECT_FALSE(read.string("recordingEnabled").has_value() && read.string("recordingEnabled") != "true");
}

} // namespace
