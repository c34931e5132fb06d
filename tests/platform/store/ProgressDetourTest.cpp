// A replay watched inside the game plays on its own save values: the player's stay in the file and
// come back untouched, whatever the replay writes.
#include <gtest/gtest.h>

#include "platform/store/ProgressStore.h"
#include "platform/store/StoreTestFiles.h"

namespace bw {
namespace {

TEST(ProgressStore, ADetourPlaysOnOtherValuesAndWritesNothingToTheFile) {
  test::TempDir dir;
  std::string path = dir / "p.sqlite3";
  std::string error;
  auto store = ProgressStore::Open(path, error);
  ASSERT_TRUE(store) << error;
  store->SetInt("SaveCoins", 900);
  store->SetInt("levelAt", 3);
  store->Commit();
  ProgressStore::Values player = store->AllValues();

  store->BeginDetour({{"SaveCoins", 200}});
  EXPECT_EQ(store->GetInt("SaveCoins"), 200);
  EXPECT_FALSE(store->HasKey("levelAt"));  // the replay's start had no such key
  store->SetInt("SaveCoins", 500);
  store->SetInt("BestTimeLevel1", 371);
  store->Commit();
  test::OutsideClient client(path);
  EXPECT_EQ(client.Int("SELECT value FROM progress WHERE key='SaveCoins'"), 900);
  EXPECT_EQ(client.Text("SELECT value FROM progress WHERE key='BestTimeLevel1'"), "");

  store->EndDetour();
  EXPECT_EQ(store->AllValues(), player);
  EXPECT_FALSE(store->HasUnsavedChanges());
  store->SetInt("SaveCoins", 950);  // the player's own values save again
  store->Commit();
  EXPECT_EQ(client.Int("SELECT value FROM progress WHERE key='SaveCoins'"), 950);

  // A store in memory seeded with values reads them as saved.
  auto seeded = ProgressStore::InMemory({{"levelAt", 2}, {"SaveCoins", 10}});
  EXPECT_EQ(seeded->GetInt("levelAt"), 2);
  EXPECT_EQ(seeded->GetInt("SaveCoins"), 10);
  EXPECT_FALSE(seeded->HasUnsavedChanges());
}

}  // namespace
}  // namespace bw
