/*
 * Checks that ConnectLibrary joins the play order's hooks to the player's state: the test sets one
 * side and reads the other through playOrderHooks. A small library is scanned and adopted first,
 * so that a current track is in place.
 */
#include "FakePlayer.h"
#include "LibraryFixture.h"

#include "library/ConnectLibrary.h"
#include "library/PlayOrder.h"
#include "library/ScanLibrary.h"
#include "player/PlaybackState.h"
#include "player/PlayerHooks.h"
#include "settings/SettingsStore.h"

using namespace kiv;
using namespace kiv::test;

namespace {

class ConnectLibraryTest : public LibraryFixture {
protected:
    void TearDown() override
    {
        // These globals outlive a single test, so they return to their idle values before the base
        // class resets the rest.
        playerHooks = PlayerHostHooks {};
        SetScanRootSource(nullptr);
        paused = false;
        restorePositionPending = false;
        positionSeconds = 0;
        LibraryFixture::TearDown();
    }
};

}  // namespace

TEST_F(ConnectLibraryTest, PlayerAndPlayOrderReachEachOther)
{
    File("A/a1.mp3");
    File("A/a2.mp3");
    scanRoot = Path();
    ScanLibrary();
    AdoptScan();
    MoveCurrentTrack(1);
    RebuildAlbumTracks(RowChoice::FindCurrent);

    ConnectLibrary();

    paused = true;
    EXPECT_TRUE(playOrderHooks.isPaused());
    restorePositionPending = true;
    playOrderHooks.dropPendingStart();
    EXPECT_FALSE(restorePositionPending);
    playOrderHooks.rememberPosition(42);
    EXPECT_EQ(positionSeconds, 42);
    playOrderHooks.restartTrack();  // no player created: nothing to restart
}
