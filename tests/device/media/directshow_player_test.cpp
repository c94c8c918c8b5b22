// The DirectShow player over the fake media graph.
#include <functional>

#include "device/media/DirectShowPlayer.h"
#include "tests/device/media/media_test_support.h"

namespace {

using platform::FakeCall;

// make() creates a player for a single-entry MIDI clip with the given content type, and graph()
// returns the fake graph built most recently.
class DirectShowTest : public MediaTest {
 protected:
  DirectShowPlayer* make(const char* type = "audio/midi") {
    return static_cast<DirectShowPlayer*>(create(testdata::midiFile({{0, 96, 60}}), type));
  }
  platform::FakeMediaGraph* graph() { return graphs.last(); }
};

TEST_F(DirectShowTest, TheTypeNamesTheTemporaryFile) {
  struct Case {
    const char* type;
    const char* extension;
  } cases[] = {{"audio/midi", "mid"}, {"audio/amr", "amr"}, {"audio/x-wav", "wav"}, {"audio/MPEG", "mp3"},
               {"audio/aac", "aac"},  {"midi", "mid"},      {"audio/ogg", "NULL"}};
  // The clip is not a valid media file; only the name and lifetime of the temporary file are
  // checked.
  testdata::Bytes clip = {1, 2, 3, 4, 5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto* d = newInstance<DirectShowPlayer>(clip.data(), 5, c.type);
    // The expected name is \temp\sound, then playerCount() read after construction, then a dot and
    // the extension; audio/ogg, which has no extension in this table, gets NULL.
    std::string expected = "\\temp\\sound" + std::to_string(DirectShowPlayer::playerCount()) + "." + c.extension;
    EXPECT_EQ(std::string(d->m_fileName), expected);
    EXPECT_EQ(std::u16string(d->m_fileNameW), std::u16string(expected.begin(), expected.end()));
    // The content type is reported exactly as given, case included (audio/MPEG).
    EXPECT_EQ(narrowOf(d->getContentType()), c.type);
    // On the host the file shows up as sound<count>.<ext> among the temp files, and close()
    // removes it.
    std::string host = "sound" + std::to_string(DirectShowPlayer::playerCount()) + "." + c.extension;
    auto files = tempFiles();
    EXPECT_NE(std::find(files.begin(), files.end(), host), files.end());
    d->close();
    files = tempFiles();
    EXPECT_EQ(std::find(files.begin(), files.end(), host), files.end());
  }
}

TEST_F(DirectShowTest, TheManagerBuildsTheGraphOverTheFile) {
  DirectShowPlayer* d = make();
  ASSERT_NE(graph(), nullptr);
  // The graph renders the player's own temporary file.
  EXPECT_EQ(graph()->renderedPath(), d->m_fileName);
  EXPECT_EQ(graphs.startups(), 1);
  EXPECT_NE(d->m_basicAudio, nullptr);
  // The graph holds five references while the player is open; close() releases all of them and
  // shuts down once.
  EXPECT_EQ(graph()->references(), 5);
  player(d)->close();
  EXPECT_EQ(graph()->references(), 0);
  EXPECT_EQ(graphs.shutdowns(), 1);
  // A closed player reports state 0.
  EXPECT_EQ(player(d)->getState(), 0);
  EXPECT_EQ(d->m_state, media::kClosed);
}

TEST_F(DirectShowTest, EachSetupFailureGivesItsLineAndStillAPlayer) {
  const char* noRun = "ERROR - Could not switch filter graph to running state.\n";
  const char* noPosition = "ERROR - Could not return current position of the media stream.\n";
  struct Case {
    FakeCall call;
    const char* line;
    bool onStdout;
    const char* startLine;  // what start prints then
    int32_t stateAfterStart;
  } cases[] = {
      {FakeCall::Startup, "ERROR - Could not initialize COM library.\n", true, noRun, media::kPrefetched},
      {FakeCall::Create, "ERROR - Could not create the Filter Graph Manager.\n", true, noRun, media::kPrefetched},
      {FakeCall::QueryControl, "ERROR - Could not retrieve pointer to IMediaControl interface.\n", true, noRun,
       media::kPrefetched},
      {FakeCall::QueryEvent, "ERROR - Could not retrieve pointer to IMediaEvent interface.\n", true, noPosition,
       media::kStarted},
      {FakeCall::QuerySeeking, "ERROR - Could not retrieve pointer to IMediaSeeking interface.\n", true, noPosition,
       media::kStarted},
      {FakeCall::QueryAudio, "ERROR - Could not retrieve pointer to IBasicAudio interface.\n", false, "",
       media::kStarted},
      {FakeCall::RenderFile, "ERROR - Could not construct a filter graph that will play the specified file.\n", false, "",
       media::kStarted},
  };
  // Each case makes one setup call fail, constructs the player, then clears that failure so that
  // only setup was affected.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    graphs.fail(c.call);
    LogCapture log;
    DirectShowPlayer* d = nullptr;
    std::string printed = printedBy([&] { d = make(); });
    ASSERT_NE(d, nullptr);
    // Failures up to the IMediaSeeking query print to stdout and log nothing; the IBasicAudio and
    // RenderFile failures log their line and print nothing.
    if (c.onStdout) {
      EXPECT_EQ(printed, c.line);
      EXPECT_TRUE(log.lines().empty());
    } else {
      EXPECT_EQ(printed, "");
      EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
    graphs.fail(c.call, false);
    // The player answers; what needs a missing facet fails with its line.
    std::string started = printedBy([&] { player(d)->start(); });
    if (*c.startLine) {
      EXPECT_NE(started.find(c.startLine), std::string::npos) << started;
    } else {
      EXPECT_EQ(started, "");
    }
    EXPECT_EQ(d->m_state, c.stateAfterStart);
    // Closing inside printedBy keeps close's output out of the next case.
    printedBy([&] { player(d)->close(); });
  }
}

// Fails each graph call in turn while the player plays; every failure prints exactly its own line
// and the player stays STARTED.
TEST_F(DirectShowTest, EachGraphFailureGivesItsLineAndLeavesTheState) {
  DirectShowPlayer* d = make();
  Player* p = player(d);
  auto* volume = volumeControlOf(d);
  p->start();
  ASSERT_EQ(d->m_state, media::kStarted);
  struct Case {
    FakeCall call;
    std::function<void()> op;
    const char* line;
  } cases[] = {
      {FakeCall::Stop, [&] { p->stop(); }, "ERROR - Could not switch filter graph to stopped state.\n"},
      {FakeCall::Pause, [&] { d->pause(); }, "ERROR - Could not pause all the filters in the filter graph.\n"},
      {FakeCall::SetPositions, [&] { EXPECT_EQ(p->setMediaTime(5), -1); },
       "ERROR - Could not set needed position of the media stream.\n"},
      {FakeCall::GetStopPosition, [&] { EXPECT_EQ(p->setMediaTime(5), -1); },
       "ERROR - Could not set needed position of the media stream.\n"},
      {FakeCall::GetCurrentPosition, [&] { EXPECT_EQ(p->getMediaTime(), 0); },
       "ERROR - Could not return current position of the media stream.\n"},
      {FakeCall::GetDuration, [&] { EXPECT_EQ(p->getDuration(), 0); }, "ERROR - Could not return stream duration.\n"},
      {FakeCall::GetVolume, [&] { EXPECT_EQ(volume->getLevel(), 0); }, "ERROR - Could not retrieve volume level.\n"},
      {FakeCall::PutVolume, [&] { EXPECT_EQ(volume->setLevel(30), -1); }, "ERROR - Could not set volume level.\n"},
      {FakeCall::PutVolume, [&] { volume->setMute(true); }, "ERROR - Could not set volume level.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    graphs.fail(c.call);
    // printedBy returns only what the operation printed, which is expected to be exactly that one
    // line.
    EXPECT_EQ(printedBy(c.op), c.line);
    graphs.fail(c.call, false);
    EXPECT_EQ(d->m_state, media::kStarted);
  }
  // With Run failing, start() after stop() prints the running-state line and ends at PREFETCHED.
  graphs.fail(FakeCall::Run);
  p->stop();
  EXPECT_EQ(printedBy([&] { p->start(); }), "ERROR - Could not switch filter graph to running state.\n");
  EXPECT_EQ(d->m_state, media::kPrefetched);
  graphs.fail(FakeCall::Run, false);
  // With GetState failing, getState() reads 0 even after a start().
  graphs.fail(FakeCall::GetState);
  p->start();
  EXPECT_EQ(p->getState(), 0);  // a failed question reads as 0
}

TEST_F(DirectShowTest, StatesAndWhatGetStateReports) {
  DirectShowPlayer* d = make();
  Player* p = player(d);
  // Before REALIZED, the time and duration queries answer 0 and setMediaTime answers -1.
  EXPECT_EQ(p->getState(), 0);  // before REALIZED
  EXPECT_EQ(p->getMediaTime(), 0);
  EXPECT_EQ(p->getDuration(), 0);
  EXPECT_EQ(p->setMediaTime(7), -1);
  p->realize();
  EXPECT_EQ(d->m_state, media::kRealized);
  // Realizing reads the duration from the graph.
  EXPECT_EQ(p->getDuration(), graphs.duration);
  p->prefetch();
  EXPECT_EQ(d->m_state, media::kPrefetched);
  // PREFETCHED does not run the graph, so getState answers 0; STARTED is reported only while the
  // graph runs.
  EXPECT_EQ(p->getState(), 0);  // the graph does not run
  p->start();
  EXPECT_EQ(p->getState(), media::kStarted);
  EXPECT_EQ(graph()->counts().setPositions, 0);  // not at the end: no rewind
  graph()->finishPlaying();
  EXPECT_EQ(p->getState(), 0);  // ran to its end
  p->start();                   // at the end: rewinds first
  EXPECT_EQ(graph()->counts().setPositions, 1);
  EXPECT_EQ(graph()->position(), 0);
  EXPECT_EQ(p->getState(), media::kStarted);
  EXPECT_EQ(p->setMediaTime(1234), 1234);
  EXPECT_EQ(graph()->state(), platform::kGraphPaused);  // the graph stays paused
  EXPECT_EQ(p->getMediaTime(), 1234);
  p->stop();
  // stop() moves the player to its own stopped state, kStopped, rather than a media state.
  EXPECT_EQ(d->m_state, DirectShowPlayer::kStopped);
  p->stop();  // from 600: nothing
  // A second stop from kStopped makes no further Stop call on the graph.
  EXPECT_EQ(graph()->counts().stops, 1);
  p->start();
  EXPECT_EQ(d->m_state, media::kStarted);
  p->deallocate();
  // deallocate() leaves a started player as it is, with the graph still running.
  EXPECT_EQ(d->m_state, media::kStarted);
  EXPECT_EQ(d->graphState(), platform::kGraphRunning);
  d->pause();
  EXPECT_EQ(d->m_state, DirectShowPlayer::kPaused);
  // From the paused state, kStopped cannot be entered.
  EXPECT_TRUE(d->canEnterState(DirectShowPlayer::kStopped) == false);
  p->close();
  EXPECT_EQ(d->m_state, media::kClosed);
  p->realize();  // from any state, also CLOSED: its operations then fail quietly or with their lines
  EXPECT_EQ(printedBy([&] { EXPECT_EQ(p->getDuration(), 0); }), "ERROR - Could not return stream duration.\n");
}

// Loop counts 0 and 1 start no loop thread and leave the player unrealized; count 2 realizes it
// and starts a thread.
TEST_F(DirectShowTest, LoopCountsStartALoopThreadThatRewinds) {
  for (int32_t n : {0, 1}) {
    DirectShowPlayer* d = make();
    player(d)->setLoopCount(n);
    EXPECT_EQ(d->loopThreadId(), 0);
    EXPECT_EQ(d->m_state, media::kUnrealized);
    player(d)->close();
  }
  DirectShowPlayer* d = make();
  Player* p = player(d);
  p->setLoopCount(2);
  EXPECT_EQ(d->m_state, media::kRealized);
  EXPECT_NE(d->loopThreadId(), 0);
  p->start();
  // Waits until the loop thread is blocked on a graph event; by then one cancel call has been
  // counted.
  ASSERT_TRUE(graph()->waitForEventWaiter(10000));
  EXPECT_EQ(graph()->counts().cancels, 1);
  graph()->finishPlaying();
  graph()->postEvent(platform::kEventComplete);
  ASSERT_TRUE(eventually([&] { return d->loopThreadId() == 0; }));
  auto counts = graph()->counts();
  EXPECT_EQ(counts.runs, 2);  // start, then one restart: two plays
  EXPECT_EQ(counts.pauses, 1);
  // The complete event led to one pause, one rewind to position 0 and one more run; freed and
  // restores count once each, and with the loop count used up the thread ended.
  EXPECT_EQ(counts.setPositions, 1);
  EXPECT_EQ(counts.freed, 1);
  EXPECT_EQ(counts.restores, 1);
  EXPECT_EQ(graph()->position(), 0);
  p->close();
}

TEST_F(DirectShowTest, EndlessLoopsRunUntilStopJoinsTheThread) {
  DirectShowPlayer* d = make();
  Player* p = player(d);
  p->setLoopCount(-1);
  p->start();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(graph()->waitForEventWaiter(10000));
    graph()->postEvent(platform::kEventComplete);
  }
  // The first start plus one restart after each of the three complete events makes 4 runs.
  ASSERT_TRUE(eventually([&] { return graph()->counts().runs == 4; }));
  int32_t id = d->loopThreadId();
  EXPECT_NE(id, 0);
  p->setLoopCount(5);  // a thread exists: no second one; realized again
  EXPECT_EQ(d->loopThreadId(), id);
  EXPECT_EQ(d->m_state, media::kRealized);
  p->start();
  p->stop();
  // stop() joins the thread: afterwards the id is 0 and m_loopThread is null.
  EXPECT_EQ(d->loopThreadId(), 0);
  EXPECT_EQ(d->m_loopThread, nullptr);
  EXPECT_EQ(d->m_state, DirectShowPlayer::kStopped);
  // Stopping the endless loop restores once.
  EXPECT_EQ(graph()->counts().restores, 1);
  // A later loop count starts a new thread; close stops it too.
  p->setLoopCount(3);
  EXPECT_NE(d->loopThreadId(), 0);
  p->close();
  // close() ends the newly started thread as well.
  EXPECT_EQ(d->m_loopThread, nullptr);
}

TEST_F(DirectShowTest, AFailedWaitIsRetriedAndAFailedRewindEndsTheLoop) {
  DirectShowPlayer* d = make();
  Player* p = player(d);
  // Every GetEvent fails from here on, so the loop thread keeps retrying its wait.
  graphs.fail(FakeCall::GetEvent);
  std::string printed = printedBy([&] {
    p->setLoopCount(3);
    // The line follows the first failed wait, before the second wait.
    EXPECT_TRUE(eventually([&] { return graph()->counts().failedWaits >= 2; }));
    p->stop();  // from REALIZED: nothing
    p->close();
  });
  EXPECT_NE(printed.find("ERROR - Could not get event.\n"), std::string::npos);
  graphs.fail(FakeCall::GetEvent, false);

  d = make();
  p = player(d);
  p->setLoopCount(3);
  p->start();
  ASSERT_TRUE(graph()->waitForEventWaiter(10000));
  // The rewind fails only once the thread is waiting, so the next complete event reaches the
  // failing rewind.
  graphs.fail(FakeCall::SetPositions);
  printed = printedBy([&] {
    graph()->postEvent(platform::kEventComplete);
    ASSERT_TRUE(eventually([&] { return d->loopThreadId() == 0; }));
  });
  // A failed rewind prints its line and ends the loop thread.
  EXPECT_EQ(printed, "ERROR - Could not rewind the stream.\n");
  graphs.fail(FakeCall::SetPositions, false);
  p->close();
}

TEST_F(DirectShowTest, VolumeLevelsMapToTheGraphVolume) {
  DirectShowPlayer* d = make();
  auto* v = volumeControlOf(d);
  // Before REALIZED, setLevel answers -1 and getLevel answers 0.
  EXPECT_EQ(v->setLevel(50), -1);  // before REALIZED
  EXPECT_EQ(v->getLevel(), 0);
  EXPECT_FALSE(v->isMuted());
  player(d)->realize();
  // After realize, setLevel(50) sets the graph volume to graphVolumeOfLevel(50) and answers 0.
  EXPECT_EQ(v->setLevel(50), 0);
  EXPECT_EQ(graph()->volume(), platform::graphVolumeOfLevel(50));
  EXPECT_EQ(v->getLevel(), 50);
  // Muting drives the graph to silence, and unmuting brings back level 50.
  v->setMute(true);
  EXPECT_EQ(graph()->volume(), platform::kVolumeSilence);
  EXPECT_TRUE(v->isMuted());
  v->setMute(false);
  EXPECT_EQ(v->getLevel(), 50);
  EXPECT_EQ(v->setLevel(0), 50);
  EXPECT_TRUE(v->isMuted());  // level 0 is silence
  // For every level from 0 to 100, the graph volume stays between silence and full and converts
  // back to the same level.
  for (int32_t level = 0; level <= 100; ++level) {
    int32_t volume = platform::graphVolumeOfLevel(level);
    EXPECT_GE(volume, platform::kVolumeSilence);
    EXPECT_LE(volume, platform::kVolumeFull);
    EXPECT_EQ(platform::levelOfGraphVolume(volume), level);
  }
  // Asked for "volumecontrol", getControl answers with the player itself; RateControl is not
  // offered.
  EXPECT_EQ(player(d)->getControl(newStringFromCString("volumecontrol")), d);
  EXPECT_EQ(player(d)->getControl(newStringFromCString("RateControl")), nullptr);
  // The player answers Controllable and Player with the same pointer.
  EXPECT_EQ(d->queryInterface(cid::javax_microedition_media_Controllable), d->queryInterface(cid::javax_microedition_media_Player));
  EXPECT_EQ(d->queryInterface(cid::javax_microedition_media_control_RateControl), nullptr);
}

}  // namespace
