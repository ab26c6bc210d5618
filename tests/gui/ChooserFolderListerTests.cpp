#include <gtest/gtest.h>
#include "ChooserFolderLister.h"
#include "ChooserFolderListerTestAccess.h"
#include "MessagePump.h"
#include "TemporaryFolder.h"

/** The user opens another folder just after the listing of the one shown was read and posted,
    before the message thread took it: that listing is never shown, only the new folder's. */
TEST (ChooserFolderLister, AListingPostedJustBeforeAnotherFolderIsOpenedIsNeverShownForIt)
{
    TemporaryFolder root;
    const auto left = root.getFolder().getChildFile ("Left"), opened = root.getFolder().getChildFile ("Opened");
    left.getChildFile ("Old.syx").create();
    opened.getChildFile ("New.syx").create();

    std::vector<ChooserFolderRows> landed;
    ChooserFolderLister lister (ChooserFilter ("*.syx"), nullptr,
                                [&landed] (ChooserFolderRows&& rows, int) { landed.push_back (std::move (rows)); });

    lister.request (left, {});
    const auto posted = juce::Time::getMillisecondCounter();
    while (! ChooserFolderListerTestAccess::hasPostedListing (lister) && juce::Time::getMillisecondCounter() - posted < 20000)
        juce::Thread::sleep (1);
    ASSERT_TRUE (ChooserFolderListerTestAccess::hasPostedListing (lister)) << "the first listing was never read";

    lister.request (opened, {});
    ASSERT_GE (pumpMessagesUntil ([&lister] { return ! lister.isListing(); }, 20000), 0);
    pumpMessagesFor (50);

    ASSERT_EQ (landed.size(), 1u) << "the left folder's listing was shown first";
    EXPECT_EQ (landed[0].getFolder(), opened);
    ASSERT_EQ (landed[0].getRows().size(), 2u);
    EXPECT_EQ (landed[0].getRows()[1].name, "New.syx");
}
