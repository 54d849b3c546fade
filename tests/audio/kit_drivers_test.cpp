// The kit's drivers: our DIG.INI and MDI.INI, drivers chosen by name, a host without an audio
// device, and the number of sample handles a driver offers.
#include <string>

#include "platform/dos_paths.h"
#include "tests/audio/kit_fixture.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

// Points the DOS root at a scratch folder, so the INI files read are those a test writes, and puts
// the previous root back afterwards.
class DriversTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        previous_root_ = dos_root();
        set_dos_root(dir_.path().c_str());
    }
    void TearDown() override {
        set_dos_root(previous_root_.c_str());
        KitTest::TearDown();
    }
    // Reads the text as sound/DIG.INI; 1 when it was taken.
    int32_t read_ini(const std::string& text, KitIni* ini) {
        dir_.write("sound/DIG.INI", text);
        // The path differs from the written one in case and slash, so each read also goes through
        // the mapping of DOS paths.
        return AIL_API_read_INI(ini, "Sound\\dig.ini");
    }
    ScratchDir dir_;
    std::string previous_root_;
};

TEST_F(DriversTest, AnIniNamesItsDriverAndDevice) {
    KitIni ini;
    ASSERT_EQ(
        read_ini("; a comment\n\n# another\r\n  Driver =  SB16.DIG \r\nDEVICE=Card one\n", &ini),
        1);
    EXPECT_STREQ(ini.driver_name, "SB16.DIG");
    EXPECT_STREQ(ini.device_name, "Card one");
    // The same KitIni is read into again, and the new driver name replaces the old one.
    ASSERT_EQ(read_ini(fixtures::sound_kit_ini("None"), &ini), 1);
    EXPECT_STREQ(ini.driver_name, "None");
}

TEST_F(DriversTest, AMissingOrDamagedIniIsRefusedWithItsReason) {
    struct Case {
        const char* text;  // null: no file
        const char* reason;
    };
    const std::string long_value = "driver = " + std::string(200, 'x') + "\n";
    const Case cases[] = {
        {nullptr, "is missing"},
        {"device = only a device\n", "names no driver"},
        {"driver HOST.DIG\n", "not \"name = value\""},
        {"speed = 9\ndriver = HOST.DIG\n", "unknown setting \"speed\""},
        {long_value.c_str(), "longer than 127 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        KitIni ini;
        // Removes the file of the case before, so that the null case really finds none. Removing a
        // file that isn't there is no error.
        std::filesystem::remove(dir_.host("sound/DIG.INI"));
        const int32_t read =
            c.text ? read_ini(c.text, &ini) : AIL_API_read_INI(&ini, "sound/DIG.INI");
        EXPECT_EQ(read, 0);
        EXPECT_NE(std::string(AIL_last_error()).find(c.reason), std::string::npos)
            << AIL_last_error();
        // A refused file leaves no driver name behind, even where a good driver line follows the
        // bad one.
        EXPECT_STREQ(ini.driver_name, "");
    }
}

TEST_F(DriversTest, DriversAreKnownByTheirFileNamesInAnyCaseAndFolder) {
    // The fixture has already installed the driver, and each of these names gives back that same
    // pointer instead of a second driver.
    for (const char* name : {"HOST.DIG", "sb16.dig", "Sound\\SBPRO.DIG", "c:/x/SBLASTER.DIG"})
        EXPECT_EQ(AIL_install_DIG_driver_file(name, nullptr), driver_) << name;
    EXPECT_EQ(AIL_install_DIG_driver_file("GUS.DIG", nullptr), nullptr);
    EXPECT_NE(std::string(AIL_last_error()).find("GUS.DIG"), std::string::npos);

    KitMusicDriver* music = AIL_install_MDI_driver_file("mpu401.mdi", nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(AIL_MDI_driver_type(music), 0);
    EXPECT_EQ(AIL_install_MDI_driver_file("ADLIB.MDI", nullptr), nullptr);
}

// An INI whose driver the kit does not have (its name cut short, say) is the file to mend: the
// reason names it as it lies in the game's folder, and the driver it names.
TEST_F(DriversTest, AnIniNamingADriverTheKitLacksIsNamedInTheReason) {
    KitIni ini;
    ASSERT_EQ(read_ini(fixtures::sound_kit_ini("HOST"), &ini), 1);
    // Starts out non-null, so the check below shows that a failed install clears the caller's
    // pointer.
    KitDigitalDriver* driver = driver_;
    // The INI installs return 0 for success, the other way round from AIL_API_read_INI, which
    // returns 1.
    EXPECT_NE(AIL_install_DIG_INI(&ini, &driver), 0);
    EXPECT_EQ(driver, nullptr);
    EXPECT_STREQ(AIL_last_error(),
                 "sound/DIG.INI names the digital driver HOST, which the sound kit does not have");
    // HOST.DIG is a good name for a digital driver but not for a music driver, so each kind is
    // looked up among its own.
    dir_.write("sound/MDI.INI", fixtures::sound_kit_ini("HOST.DIG"));
    ASSERT_EQ(AIL_API_read_INI(&ini, "SOUND\\mdi.ini"), 1);
    KitMusicDriver* music = nullptr;
    EXPECT_NE(AIL_install_MDI_INI(&ini, &music), 0);
    EXPECT_STREQ(
        AIL_last_error(),
        "sound/MDI.INI names the music driver HOST.DIG, which the sound kit does not have");
}

TEST_F(DriversTest, WithoutAnAudioDeviceNoDigitalDriverInstallsAndTheReasonIsKept) {
    // The fixture's driver has to go first, or the install by name could just hand back the one
    // already running without opening a device.
    AIL_uninstall_DIG_driver(driver_);
    host_->set_audio_device(false);
    EXPECT_EQ(AIL_install_DIG_driver_file("HOST.DIG", nullptr), nullptr);
    EXPECT_NE(std::string(AIL_last_error()).find("audio device"), std::string::npos);
    // The failed attempt must leave nothing that blocks a later one: with the device back, the
    // install succeeds at the default rate of 22050.
    host_->set_audio_device(true);
    KitIni ini;
    ASSERT_EQ(read_ini(fixtures::sound_kit_ini("HOST.DIG"), &ini), 1);
    KitDigitalDriver* driver = nullptr;
    EXPECT_EQ(AIL_install_DIG_INI(&ini, &driver), 0);
    EXPECT_NE(driver, nullptr);
    EXPECT_TRUE(host_->audio_open());
    EXPECT_EQ(host_->audio_rate(), 22050u);
}

TEST_F(DriversTest, TheDriverOffersTheHandlesItsPreferenceSays) {
    AIL_uninstall_DIG_driver(driver_);
    // Set between uninstalling and installing, because the new driver has to be created with these
    // values.
    AIL_set_preference(KIT_PREF_DIGITAL_HANDLES, 3);
    AIL_set_preference(KIT_PREF_DIGITAL_RATE, 11025);
    driver_ = AIL_install_DIG_driver_file("HOST.DIG", nullptr);
    ASSERT_NE(driver_, nullptr);
    EXPECT_EQ(host_->audio_rate(), 11025u);
    KitSample* taken[3];
    for (KitSample*& sample : taken)
        EXPECT_NE(sample = AIL_allocate_sample_handle(driver_), nullptr);
    // Three handles are out, so a fourth is refused until one of them is given back.
    EXPECT_EQ(AIL_allocate_sample_handle(driver_), nullptr);
    AIL_release_sample_handle(taken[1]);
    EXPECT_EQ(AIL_sample_status(taken[1]), KIT_SAMPLE_FREE);
    EXPECT_NE(AIL_allocate_sample_handle(driver_), nullptr);
}

TEST_F(DriversTest, UninstallingTheDriverClosesTheDeviceAndFreesItsHandles) {
    KitSample* sample = AIL_allocate_sample_handle(driver_);
    AIL_uninstall_DIG_driver(driver_);
    EXPECT_FALSE(host_->audio_open());
    // The handle can still be asked for its status once its driver is gone, and answers as free.
    EXPECT_EQ(AIL_sample_status(sample), KIT_SAMPLE_FREE);
}

}  // namespace
