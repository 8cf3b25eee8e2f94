// What the front ends log about the save: once when flushes start failing, once when they work
// again.
#include <gtest/gtest.h>

#include "app/common/SaveStatus.h"
#include "platform/MemoryPrefs.h"

using namespace sp;

TEST(SaveStatus, ReportsTheFailureOnceAndTheRecoveryOnce) {
    MemoryPrefs store;
    app::SaveStatus status;
    EXPECT_EQ(status.observe(store), "");

    store.setUnavailable("cannot save to save.sqlite: another program is using the database");
    store.setInt("coins", 1);
    store.flush();
    const std::string line = status.observe(store);
    EXPECT_NE(line.find("another program is using the database"), std::string::npos) << line;
    EXPECT_NE(line.find("retried"), std::string::npos) << line;
    EXPECT_TRUE(status.failing());
    store.flush();
    EXPECT_EQ(status.observe(store), "") << "a failed retry is not news";

    store.setUnavailable("");
    store.flush();
    EXPECT_NE(status.observe(store).find("works again"), std::string::npos);
    EXPECT_FALSE(status.failing());
}
