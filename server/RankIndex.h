// The leaderboards in memory as order-statistic trees, so a player's position, a window around it and
// a page of the top cost O(log n) whatever the board's size. The store stays the truth: the index is
// loaded from it at start, and before every read it takes in the changes the store's rank feed holds
// since it last looked, whichever server process made them. Two processes on one store therefore
// answer the same ranks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "Storage.h"

class RankIndex {
 public:
  struct Entry {
    std::int64_t position = 0;  // 0-based
    std::int64_t account = 0;
    std::int64_t value = 0;
  };
  struct Page {
    std::vector<Entry> entries;
    std::int64_t total = 0;
  };

  explicit RankIndex(Storage& storage);
  ~RankIndex();

  // `max` entries from `start`.
  Page Top(const std::string& board, std::int64_t start, int max);
  // A window of `max` entries around the account: the account first when one is asked for, else in
  // the middle, sliding back at either end of the board so it stays full; empty when it has no entry.
  Page Around(const std::string& board, std::int64_t account, int max);
  std::optional<std::int64_t> Position(const std::string& board, std::int64_t account);

 private:
  struct Board;
  void CatchUp();
  void Reload();
  void Apply(const RankRow& row);
  Board& BoardFor(const std::string& name);

  Storage& storage_;
  std::shared_mutex mutex_;   // guards the boards and position_
  std::mutex catch_up_;       // one catch-up at a time
  std::map<std::string, std::unique_ptr<Board>> boards_;
  std::int64_t position_ = 0;  // the feed position the boards are current to
};
