/*
 * Tests PermissionCenter with a scripted trash-access probe that runs on a SerialQueue and reports
 * back through a ManualMainLoop. Here only trash access is probed. Accessibility is reported as
 * granted, and automation is granted after settling. While monitoring and access is missing, the
 * center polls every 15 seconds. An activation signal triggers a refresh only while monitoring.
 * Answers that arrive after the center is destroyed must leave nothing behind.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Platform/Permissions/PermissionCenter.hpp"
#include "Support/MainLoopWaiting.hpp"
#include "Trash/TrashTestSupport.hpp"

namespace grubin {
namespace {

using Automation = PermissionCenter::Automation;

/// A probe whose answer the test sets, counting how often it was asked.
struct ScriptedProbe {
    // Atomic because the probe is called on the queue's thread while the test reads and sets it.
    std::atomic<bool> answer{true};
    std::atomic<int> calls{0};

    // The returned probe refers to this object, so the fixture member must outlive every center
    // made with it.
    PermissionCenter::TrashAccessProbe function() {
        return [this](const std::filesystem::path&) {
            ++calls;
            return answer.load();
        };
    }
};

class PermissionCenterTest : public ::testing::Test {
protected:
    std::shared_ptr<PermissionCenter> makeCenter(bool trashAccess) {
        // Set before make so that the very first probe gets this answer.
        probe.answer = trashAccess;
        auto center = PermissionCenter::make("/home/someone/.local/share/Trash/files", loop, &becameActive,
                                             probe.function(), queue);
        settle();
        return center;
    }
    /// Lets every probe asked for so far answer, and the answers arrive.
    void settle() {
        // The queue is drained first, because a probe finishing there posts its answer to the
        // loop. runPending then delivers those answers.
        queue->waitUntilIdle();
        loop.runPending();
    }

    ManualMainLoop loop;
    Signal<> becameActive;
    ScriptedProbe probe;
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("test.permission-probes");
};

// The trash value is already the probed one right after make, before any settling. Automation
// reads granted once the loop has run.
TEST_F(PermissionCenterTest, TheFirstValueIsTheProbedOneAndOnlyTheTrashCanBeRefused) {
    for (const bool granted : {true, false}) {
        probe.answer = granted;
        const auto center = PermissionCenter::make("/trash", loop, nullptr, probe.function(), queue);
        EXPECT_EQ(center->hasTrashAccess().value(), granted);
        EXPECT_TRUE(center->hasAccessibility().value());
        settle();
        EXPECT_EQ(center->automation().value(), Automation::granted);
    }
    EXPECT_TRUE(PermissionCenter::isApplicable(PermissionCenter::Pane::trashAccess));
    EXPECT_FALSE(PermissionCenter::isApplicable(PermissionCenter::Pane::accessibility));
    EXPECT_FALSE(PermissionCenter::isApplicable(PermissionCenter::Pane::automation));
    for (const auto pane : {PermissionCenter::Pane::trashAccess, PermissionCenter::Pane::accessibility,
                            PermissionCenter::Pane::automation}) {
        EXPECT_FALSE(PermissionCenter::canOpen(pane));
    }
}

// With access granted, monitoring leaves no timer on the loop.
TEST_F(PermissionCenterTest, WithEverythingGrantedNoPollRuns) {
    const auto center = makeCenter(true);
    center->startMonitoring();
    EXPECT_FALSE(center->isPolling());
    EXPECT_EQ(loop.pendingCount(), 0u);
}

// Repeated starts and refreshes still leave exactly one pending poll timer. At 14.9 seconds no
// probe has run; at 15.0 one has.
TEST_F(PermissionCenterTest, AMissingTrashAccessIsPolledEvery15SecondsUntilItArrives) {
    const auto center = makeCenter(false);
    center->startMonitoring();
    center->startMonitoring();
    center->refresh();
    center->refresh();
    settle();
    EXPECT_TRUE(center->isPolling());
    EXPECT_EQ(loop.pendingCount(), 1u);

    const int before = probe.calls;
    loop.advance(14.9);
    settle();
    EXPECT_EQ(probe.calls, before);
    loop.advance(0.1);
    settle();
    EXPECT_EQ(probe.calls, before + 1);
    EXPECT_FALSE(center->hasTrashAccess().value());

    std::vector<bool> published;
    // The subscription reports the current false at once, then true when a poll finds access.
    // Finding access ends polling and clears the timer.
    auto subscription = center->hasTrashAccess().subscribe([&](bool value) { published.push_back(value); });
    probe.answer = true;
    loop.advance(15);
    settle();
    EXPECT_EQ(published, (std::vector<bool>{false, true}));
    EXPECT_FALSE(center->isPolling());
    EXPECT_EQ(loop.pendingCount(), 0u);
}

// Probe counts: the activation before monitoring adds none, and each activation while monitoring
// adds one. After stopMonitoring, activation adds none, giving before + 2.
TEST_F(PermissionCenterTest, ActivationRefreshesOnlyWhileMonitoring) {
    const auto center = makeCenter(true);
    const int before = probe.calls;
    becameActive.emit();
    settle();
    EXPECT_EQ(probe.calls, before);

    center->startMonitoring();
    becameActive.emit();
    settle();
    EXPECT_EQ(probe.calls, before + 1);

    probe.answer = false;
    becameActive.emit();
    settle();
    EXPECT_FALSE(center->hasTrashAccess().value());
    EXPECT_TRUE(center->isPolling());

    center->stopMonitoring();
    EXPECT_FALSE(center->isPolling());
    EXPECT_EQ(loop.pendingCount(), 0u);
    becameActive.emit();
    settle();
    EXPECT_EQ(probe.calls, before + 2);

    // Access is still missing, so restarting resumes polling. Exactly one subscriber shows that
    // start, stop and start do not stack subscriptions.
    center->startMonitoring();
    EXPECT_TRUE(center->isPolling());
    EXPECT_EQ(becameActive.subscriberCount(), 1u);
}

TEST_F(PermissionCenterTest, TheAutomationAnswerIsPublishedEvenWhenUnchanged) {
    const auto center = makeCenter(true);
    int notices = 0;
    // The subscription counts the current value as one notice. The automation answer from the loop
    // adds a second even though it is still granted. The unchanged accessibility answer adds none.
    auto subscription = center->automation().subscribe([&](Automation) { ++notices; });
    center->requestAutomation();
    EXPECT_EQ(notices, 1);
    loop.runPending();
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(center->automation().value(), Automation::granted);

    int accessibilityNotices = 0;
    auto accessibility = center->hasAccessibility().subscribe([&](bool) { ++accessibilityNotices; });
    center->requestAccessibility();
    loop.runPending();
    EXPECT_EQ(accessibilityNotices, 1);
}

// The center is released while a probe and an automation answer are still outstanding.
TEST_F(PermissionCenterTest, AnswersForACenterThatIsGoneAreDropped) {
    auto center = makeCenter(true);
    center->refresh();
    center->requestAutomation();
    center.reset();
    settle();
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(PermissionCenterProbe, AMissingTrashCountsAsReadableAndARefusedOneAsNot) {
#if defined(__SANITIZE_THREAD__)
    // The centre starts its probe thread in the forked child, which ThreadSanitizer refuses once
    // other tests of the process have started threads; the other builds run it.
    GTEST_SKIP() << "no new threads after a fork under ThreadSanitizer";
#endif
    // Run without privileges because a mode of 0 refuses nothing to root. Each make here uses the
    // center's own default probe.
    const auto findings = testing::runUnprivileged([] {
        testing::Findings check;
        testing::TemporaryFolder root;
        const auto files = root / "Trash/files";
        std::filesystem::create_directories(files);
        ManualMainLoop loop;
        // A trash folder that does not exist yet counts as accessible.
        check.expect(PermissionCenter::make(root / "missing/files", loop)->hasTrashAccess().value(), "missing");
        check.expect(PermissionCenter::make(files, loop)->hasTrashAccess().value(), "readable");
        ::chmod(files.c_str(), 0);
        check.expect(!PermissionCenter::make(files, loop)->hasTrashAccess().value(), "refused");
        return check.text();
    });
    EXPECT_EQ(findings, "");
}

} // namespace
} // namespace grubin
