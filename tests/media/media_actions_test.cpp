/*
 * Runs the media actions through the ScriptTest interpreter. A FakeMediaHost logs each open, play,
 * close, tone and volume call, and a MediaList keeps the items that are still playing. Tests run a
 * script and then read the log, the list, and the LastError, MCIResult and MCIResponse variables.
 * FakeMediaDevice::finish signals that a device has reached its end. FakeCartoons has the same
 * role for cartoons, while MediaWaitTest swaps in ClockMediaHost and ClockScriptWait so that a
 * wait moves a VirtualClock by the sound's duration.
 */
#include "actions/media_list.h"
#include "hosts/cartoon_host.h"
#include "hosts/clock_media.h"
#include "language/script_fixture.h"
#include "platform/mci_command.h"
#include "platform/wave_file.h"
#include "support/fake_media.h"
#include "support/temp_folder.h"
#include "utilities/utility_fakes.h"

namespace tavrin::test {
namespace {

class MediaActionsTest : public ScriptTest {
protected:
    MediaActionsTest()
    {
        EngineServices& s = interpreter.services();
        s.media = media;
        s.mediaList = list;
        // These five files are written so that opening them succeeds, and missing.wav is never
        // written.
        for (const char* name : {"a.wav", "b.wav", "tune.mid", "song.mp3", "clip.avi"})
            file(name);
    }
    // The list is cleared in the destructor body, before any member is destroyed.
    ~MediaActionsTest() override { list.clear(); }

    QString file(const char* name) { return folder.write(QString::fromLatin1(name), "sound"); }
    // A script line with a file parameter in double quotes.
    QString line(const char* action, const char* name, const char* rest = "") const
    {
        // Builds `Action "path"rest`, so rest must bring its own leading space and quotes.
        return QStringLiteral("%1 \"%2\"%3").arg(QLatin1String(action), folder.file(QString::fromLatin1(name)),
                                                  QLatin1String(rest));
    }
    QStringList playing() const
    {
        QStringList names;
        // The names come in the list's own order, and the tests check that order.
        for (const auto& r : list.items())
            names.append(r->name);
        return names;
    }

    TempFolder folder;
    FakeMediaHost media;
    MediaList list;
};

TEST_F(MediaActionsTest, PlaySoundFilePlaysOnceAndKeepsTheItemUntilItEnds)
{
    // The item stays in the list after play and leaves only when its device reports the end, which
    // also closes the device.
    run(line("PlaySoundFile", "a.wav", " \"\""));
    EXPECT_EQ(media.log, (QStringList{"open a.wav", "play"}));
    EXPECT_EQ(playing(), QStringList{"a.wav"});
    EXPECT_EQ(lastError(), QString());
    // The same file again plays it once.
    run(line("PlaySoundFile", "a.wav", " \"\""));
    // There is still only one device, because a second PlaySoundFile of the same file opens no new
    // one.
    EXPECT_EQ(media.devices.size(), 1u);
    media.device(QStringLiteral("a.wav"))->finish();
    EXPECT_TRUE(playing().isEmpty());
    EXPECT_EQ(media.log.last(), QStringLiteral("close a.wav"));
}

TEST_F(MediaActionsTest, ASecondWaveStopsTheFirstAndMidiPlaysBeside)
{
    // b.wav replaces a.wav and closes it, while the MIDI file stays, and the newest item comes
    // first in the list.
    run(line("PlaySoundFile", "a.wav", " \"\""));
    run(line("PlaySoundFile", "tune.mid", " \"\""));
    run(line("PlaySoundFile", "b.wav", " \"\""));
    EXPECT_EQ(playing(), (QStringList{"b.wav", "tune.mid"}));
    EXPECT_TRUE(media.log.contains(QStringLiteral("close a.wav")));
}

TEST_F(MediaActionsTest, ALoopRestartsAtEveryEndUntilStopMedia)
{
    // Each successful end restarts a looping item and is counted in loops. An Aborted end neither
    // restarts the item nor removes it.
    run(line("PlaySoundFile", "tune.mid", " \"Loop\""));
    FakeMediaDevice* d = media.device(QStringLiteral("tune.mid"));
    ASSERT_TRUE(d);
    d->finish();
    d->finish();
    EXPECT_EQ(playing(), QStringList{"tune.mid"});
    EXPECT_EQ(list.items().front()->loops, 2);
    EXPECT_EQ(d->mode(), MediaMode::Playing);
    // An aborted notice leaves the item alone.
    d->finish(MediaCompletion::Aborted);
    EXPECT_EQ(playing(), QStringList{"tune.mid"});
    run(QStringLiteral("StopMedia \"tune.mid\""));
    EXPECT_TRUE(playing().isEmpty());
    EXPECT_EQ(media.log.last(), QStringLiteral("close tune.mid"));
}

TEST_F(MediaActionsTest, ALoopingWaveIsTheSimpleSoundPlayersAndAFailureClosesTheItem)
{
    // A looping wave is kept as a SimpleSound item in Loop mode, and a Failure end removes it.
    run(line("PlaySoundFile", "a.wav", " \"loop wait\""));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.items().front()->kind, media_kind::SimpleSound);
    EXPECT_EQ(list.items().front()->mode, media_mode::Loop);
    media.device(QStringLiteral("a.wav"))->finish(MediaCompletion::Failure);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(MediaActionsTest, StopMediaChoosesSoundsVideosAFileOrEverything)
{
    // Only files named in videos have pictures. Then "sound" stops both sounds, "VIDEO" stops the
    // video, and an empty parameter stops everything.
    media.videos[QStringLiteral("clip.avi")] = QSize(320, 240);
    run(line("PlaySoundFile", "a.wav", " \"\"") + QStringLiteral("\r\n") + line("PlaySoundFile", "tune.mid", " \"\"") +
        QStringLiteral("\r\n") + QStringLiteral("PlayVideoFile \"-1\" \"-1\" \"-1\" \"-1\" \"%1\" \"\"").arg(folder.file("clip.avi")));
    EXPECT_EQ(playing(), (QStringList{"clip.avi", "tune.mid", "a.wav"}));
    // Centred in the page area at its natural size.
    EXPECT_TRUE(media.log.contains(QStringLiteral("video 240,180 320x240")));
    run(QStringLiteral("StopMedia \"sound\""));
    EXPECT_EQ(playing(), QStringList{"clip.avi"});
    run(line("PlaySoundFile", "a.wav", " \"\""));
    run(QStringLiteral("StopMedia \"VIDEO\""));
    EXPECT_EQ(playing(), QStringList{"a.wav"});
    run(QStringLiteral("StopMedia \"\""));
    EXPECT_TRUE(playing().isEmpty());
}

// Cartoons as the window would play them: the request is kept, the end is
// reported when the test says so, and closing the item ends the cartoon.
class FakeCartoons final : public CartoonHost {
public:
    // Raises the shared counter when destroyed, so the tests can count the cartoons that the list
    // has closed.
    struct Playing final : VideoWindow {
        explicit Playing(int& closed) : closed_(closed) {}
        ~Playing() override { ++closed_; }
        int& closed_;
    };
    // Records each request. A file name containing "bad" fails with the format error and keeps no
    // callback, while any other file has its end callback stored for the test to call.
    CartoonStart play(const CartoonRequest& request, std::function<void()> ended) override
    {
        requests.push_back(request);
        if (request.file.contains(QLatin1String("bad")))
            return {nullptr, kCartoonFormatError};
        ends.push_back(std::move(ended));
        return {std::make_unique<Playing>(closed), 0};
    }
    std::vector<CartoonRequest> requests;
    std::vector<std::function<void()>> ends;
    int closed = 0;
};

TEST_F(MediaActionsTest, PlayCartoonFileKeepsTheCartoonAsAVideoItem)
{
    FakeCartoons cartoons;
    interpreter.services().cartoons = cartoons;
    // The parameters are start x and y, end x and y, file, repetitions, frame delay and options.
    // "x" reads as 0, and -3 and -40 become 3 and 40.
    run(QStringLiteral("PlayCartoonFile \"-1\" \"20\" \"300\" \"x\" \"walk.car\" \"-3\" \"-40\" \"Loop\""));
    ASSERT_EQ(cartoons.requests.size(), 1u);
    const CartoonRequest& r = cartoons.requests[0];
    EXPECT_EQ(r.file, QStringLiteral("walk.car"));
    EXPECT_EQ(r.start, QPoint(-1, 20));
    EXPECT_EQ(r.end, QPoint(300, 0));
    EXPECT_EQ(r.cycles, 3);
    EXPECT_EQ(r.frameDelay, 40);
    EXPECT_TRUE(r.loop);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.items().front()->kind, media_kind::Cartoon);
    // The same file again closes the first; no repetitions count as one.
    run(QStringLiteral("PlayCartoonFile \"0\" \"0\" \"0\" \"0\" \"WALK.CAR\" \"0\" \"0\" \"\""));
    EXPECT_EQ(cartoons.closed, 1);
    EXPECT_EQ(cartoons.requests[1].cycles, 1);
    EXPECT_EQ(list.count(), 1);
    // StopMedia "VIDEO" ends it; a cartoon that ends by itself leaves the list.
    run(QStringLiteral("StopMedia \"video\""));
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(cartoons.closed, 2);
    run(QStringLiteral("PlayCartoonFile \"0\" \"0\" \"0\" \"0\" \"other.car\" \"1\" \"10\" \"\""));
    // Calling the stored callback makes the cartoon end by itself.
    cartoons.ends.back()();
    EXPECT_EQ(list.count(), 0);
    // A strip the player cannot play: the format error, nothing kept.
    run(QStringLiteral("PlayCartoonFile \"0\" \"0\" \"0\" \"0\" \"bad.car\" \"1\" \"10\" \"\""));
    EXPECT_EQ(lastError(), QStringLiteral("Invalid file format!"));
    EXPECT_EQ(list.count(), 0);
    // The service is reset before cartoons goes out of scope at the end of the test.
    interpreter.services().cartoons.reset();
}

TEST_F(MediaActionsTest, AnMp3IsNeverAskedForPictures)
{
    // Even though a picture size is offered for the mp3, the item has no video and the log shows
    // no video call.
    media.videos[QStringLiteral("song.mp3")] = QSize(100, 100);  // cover art
    run(QStringLiteral("PlayVideoFile \"0\" \"0\" \"-1\" \"-1\" \"%1\" \"\"").arg(folder.file("song.mp3")));
    ASSERT_EQ(list.count(), 1);
    EXPECT_FALSE(list.items().front()->video);
    EXPECT_FALSE(media.log.join(u' ').contains(QStringLiteral("video")));
}

TEST_F(MediaActionsTest, StartErrorsAreReportedAndTheItemIsNotKept)
{
    // LastError joins the file name and a text with a bar. The text comes from the dialog
    // services' L_EXTRACTERROR entry when one is set.
    run(line("PlaySoundFile", "missing.wav", " \"\""));
    EXPECT_EQ(lastError(), QStringLiteral("missing.wav|The file cannot be extracted."));
    DialogServices texts;
    texts.texts.insert(QStringLiteral("L_EXTRACTERROR"), QStringLiteral("Not there."));
    interpreter.services().dialogs = texts;
    run(line("PlaySoundFile", "missing.wav", " \"\""));
    EXPECT_EQ(lastError(), QStringLiteral("missing.wav|Not there."));
    interpreter.services().dialogs.reset();

    // An unplayable file and a failing play each give their own text, and neither one leaves an
    // item.
    media.unplayable.insert(QStringLiteral("a.wav"));
    run(line("PlaySoundFile", "a.wav", " \"\""));
    EXPECT_EQ(lastError(), QStringLiteral("The media file cannot be played."));
    media.playFails = true;
    run(line("PlaySoundFile", "b.wav", " \"\""));
    EXPECT_EQ(lastError(), QStringLiteral("The media device is not ready."));
    EXPECT_EQ(list.count(), 0);

    // Without a sound system nothing plays, and the script is told.
    interpreter.services().media.reset();
    // The media service was reset above, so PlaySoundFile reports noMediaDeviceText.
    run(line("PlaySoundFile", "tune.mid", " \"\""));
    EXPECT_EQ(lastError(), noMediaDeviceText());
    EXPECT_EQ(list.count(), 0);
}

TEST_F(MediaActionsTest, MciCommandsDriveADeviceByItsAlias)
{
    // Each step runs one MCICommand and checks MCIResult, MCIResponse and LastError, which is
    // empty on 0 and otherwise the mciErrorText of the result. The steps share one device in
    // order. The alias matches in any case, and a second open of it fails. Frames as a time
    // format, status with no item or with speed, a seek past the 4000 length, and a non-number
    // after from are each refused, and after close the alias is unknown.
    media.lengths[QStringLiteral("tune.mid")] = 4000;
    set(QStringLiteral("F"), folder.file(QStringLiteral("tune.mid")));
    struct Step {
        const char* command;
        const char* result;
        const char* response;
    };
    // clang-format off
    const Step steps[] = {
        {"open [F] type sequencer alias Tune", "0", "1"},
        {"open [F] alias tune", "289", ""},      // aliases are unique
        {"status tune length", "0", "4000"},
        {"status tune mode", "0", "stopped"},
        {"set tune time format ms", "0", ""},
        {"set tune time format frames", "293", ""},
        {"play tune from 1000 to 3000", "0", ""},
        {"status TUNE mode", "0", "playing"},
        {"pause tune", "0", ""},
        {"status tune mode", "0", "paused"},
        {"resume tune", "0", ""},
        {"seek tune to start", "0", ""},
        {"status tune position", "0", "0"},
        {"seek tune to 9999", "282", ""},
        {"play tune from x", "270", ""},
        {"setaudio tune volume to 250", "0", ""},
        {"set tune audio all off", "0", ""},
        {"status tune", "273", ""},
        {"status tune speed", "274", ""},
        {"window tune handle 55", "0", ""},
        {"close tune", "0", ""},
        {"status tune length", "257", ""},
        {"open nowhere.wav alias n", "275", ""},
        {"play", "292", ""},
        {"dance tune", "261", ""},
    };
    // clang-format on
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        run(QStringLiteral("MCICommand \"%1\"").arg(QLatin1String(s.command)));
        EXPECT_EQ(var(QStringLiteral("MCIResult")), QLatin1String(s.result));
        EXPECT_EQ(var(QStringLiteral("MCIResponse")), QLatin1String(s.response));
        EXPECT_EQ(lastError(), QLatin1String(s.result) == QLatin1String("0") ? QString()
                                                                          : mciErrorText(QString::fromLatin1(s.result).toInt()));
    }
    // A play from 1000 to 3000 reaches the device as a seek followed by a play to the end point,
    // and audio all off reaches it as volume 0.
    EXPECT_TRUE(media.log.contains(QStringLiteral("seek 1000")));
    EXPECT_TRUE(media.log.contains(QStringLiteral("play to 3000")));
    EXPECT_TRUE(media.log.contains(QStringLiteral("volume 250")));
    EXPECT_TRUE(media.log.contains(QStringLiteral("volume 0")));
    EXPECT_TRUE(media.devices.empty());
}

TEST_F(MediaActionsTest, TonesEventSoundsAndTheMixer)
{
    // PlayTone takes the absolute value, so -440 plays 440, and 70000 wraps to 4464, which is
    // 70000 minus 65536. Each tone lasts 150. System sound names match in any case, and an unknown
    // name gives 0.
    run(lines({"PlayTone \"-440\"", "PlayTone \"70000\"", "SoundBuzzer", "SystemSound \"systemstop\"",
               "SystemSound \"SystemQuestion\"", "SystemSound \"Other\""}));
    EXPECT_EQ(media.log, (QStringList{"tone 440 150", "tone 4464 150", "tone 100 150", "sound 3",
                                      "sound 4", "sound 0"}));

    // An empty line name reads the master volume. Script volumes run up to 255: setting 255 stores
    // 65535 in the fake, 1000 is held to 255, and CD is never set because there is no such line.
    run(lines({"GetVolume \"\" \"[Master]\"", "GetVolume \"wave\" \"[Wave]\"", "GetVolume \"CD\" \"[Cd]\""}));
    EXPECT_EQ(var(QStringLiteral("Master")), QStringLiteral("255"));
    EXPECT_EQ(var(QStringLiteral("Wave")), QStringLiteral("127"));
    EXPECT_EQ(var(QStringLiteral("Cd")), QStringLiteral("0"));  // no such line
    run(lines({"SetVolume \"Wave\" \"255\"", "GetVolume \"Wave\" \"[Wave]\"", "SetVolume \"Speaker\" \"1000\"",
               "GetVolume \"Speaker\" \"[Master]\"", "SetVolume \"CD\" \"10\""}));
    EXPECT_EQ(var(QStringLiteral("Wave")), QStringLiteral("255"));
    EXPECT_EQ(media.volumes[MixerLine::Wave], 65535);
    EXPECT_EQ(var(QStringLiteral("Master")), QStringLiteral("255"));  // held to 255
    EXPECT_FALSE(media.volumes.count(MixerLine::CdAudio));
}

// The wait of PlaySoundFile and of an MCI play runs on the publication
// clock, for the file's real duration.
class MediaWaitTest : public ScriptTest {
protected:
    // The devices, the waits and the services all share the one VirtualClock, so a scripted wait
    // shows up as time on the clock.
    MediaWaitTest() : clockMedia(clock), wait(clock)
    {
        EngineServices& s = interpreter.services();
        s.media = clockMedia;
        s.mediaList = list;
        s.clock = clock;
        s.wait = wait;
    }
    ~MediaWaitTest() override { list.clear(); }
    QString wave(const char* name, int ms)
    {
        return folder.write(QString::fromLatin1(name), waveFileBytes(QByteArray(ms * 16, '\0'), 1, 8000));
    }

    TempFolder folder;
    VirtualClock clock;
    ClockMediaHost clockMedia;
    ClockScriptWait wait;
    MediaList list;
};

TEST_F(MediaWaitTest, WaitReturnsWhenTheSoundHasEnded)
{
    const QString a = wave("a.wav", 1200);
    // Wait blocks for the whole 1200 ms as one recorded wait, and the finished item is gone.
    run(QStringLiteral("PlaySoundFile \"%1\" \"Wait\"\r\nSetVar \"[t]\" \"[Done]\"").arg(a));
    EXPECT_EQ(clock.nowMs(), 1200);
    EXPECT_EQ(wait.waits.size(), 1u);
    EXPECT_EQ(list.count(), 0);

    // Without Wait, the run returns at once, and advancing 1200 ms ends the sound and removes it.
    run(QStringLiteral("PlaySoundFile \"%1\" \"\"").arg(a));
    EXPECT_EQ(clock.nowMs(), 1200);  // no wait
    clock.advance(1200);
    EXPECT_EQ(list.count(), 0);

    // The clock stands at 2400, and a play from 200 in a 1200 ms file waits 1000 more, which gives
    // 3400.
    run(QStringLiteral("MCICommand \"open %1 alias w\"\r\nMCICommand \"play w from 200 wait\"").arg(a));
    EXPECT_EQ(var(QStringLiteral("MCIResult")), QStringLiteral("0"));
    EXPECT_EQ(clock.nowMs(), 3400);
}

}  // namespace
}  // namespace tavrin::test
