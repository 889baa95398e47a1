/*
 * Holds one ordered tree per board name and answers rank queries from it. Top, Around and Position
 * first run CatchUp, which applies feed rows newer than position_ under the exclusive lock, and
 * then read under the shared lock. Both the full load and the catch-up change the trees through
 * Apply, so a row has the same effect either way.
 */
#include "RankIndex.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <tuple>
#include <unordered_map>

namespace {
// Highest value first, then who reached it first, then the account (which never ties).
using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t>;  // (-value, seq, account)
using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                              __gnu_pbds::tree_order_statistics_node_update>;
constexpr int FEED_BATCH = 5000;

// The entries from position `start` on, at most `max`.
void Fill(const Tree& t, std::int64_t start, int max, RankIndex::Page& page) {
  auto at = t.find_by_order(static_cast<std::size_t>(start));
  for (std::int64_t pos = start; pos < start + max && at != t.end(); ++pos, ++at)
    page.entries.push_back({pos, std::get<2>(*at), -std::get<0>(*at)});
}
}  // namespace

// Both containers must hold the same accounts: by_account keeps the exact key, because the tree
// can only erase an entry by its whole key.
struct RankIndex::Board {
  Tree tree;
  std::unordered_map<std::int64_t, Key> by_account;
};

RankIndex::RankIndex(Storage& storage) : storage_(storage) { Reload(); }
RankIndex::~RankIndex() = default;

RankIndex::Board& RankIndex::BoardFor(const std::string& name) {
  auto& b = boards_[name];
  if (!b) b = std::make_unique<Board>();
  return *b;
}

// Applying a row twice leaves the same board, since the old entry goes first. Value 500 with seq
// 12 becomes (-500, 12, account) and sorts before (-500, 15, …).
void RankIndex::Apply(const RankRow& row) {
  Board& b = BoardFor(row.name);
  if (auto it = b.by_account.find(row.account); it != b.by_account.end()) {
    b.tree.erase(it->second);
    b.by_account.erase(it);
  }
  if (!row.listed) return;
  const Key key{-row.value, row.seq, row.account};
  b.tree.insert(key);
  b.by_account.emplace(row.account, key);
}

// Outside the constructor the caller must hold mutex_ exclusively.
void RankIndex::Reload() {
  std::map<std::string, std::unique_ptr<Board>> fresh;
  std::swap(fresh, boards_);
  position_ = storage_.LoadRanks([this](const RankRow& row) { Apply(row); });
}

void RankIndex::CatchUp() {
  const std::int64_t latest = storage_.RankFeedPosition();
  {
    std::shared_lock read(mutex_);
    if (position_ >= latest) return;
  }
  std::lock_guard one(catch_up_);
  while (true) {
    std::int64_t from;
    {
      std::shared_lock read(mutex_);
      from = position_;
    }
    if (from >= latest) return;
    std::int64_t reached = from;
    // The store is queried without mutex_, so readers of the index are not held up by it.
    auto rows = storage_.RankChangesSince(from, FEED_BATCH, &reached);
    std::unique_lock write(mutex_);
    // The feed was known to reach past `from`, so no rows means they were cleaned away.
    if (!rows || rows->empty()) {
      Reload();  // this process fell behind the feed's clean-up: start again from the store
      return;
    }
    for (const RankRow& row : *rows) Apply(row);
    position_ = reached;
    if (rows->size() < static_cast<std::size_t>(FEED_BATCH)) return;
  }
}

RankIndex::Page RankIndex::Top(const std::string& board, std::int64_t start, int max) {
  CatchUp();
  std::shared_lock read(mutex_);
  Page page;
  auto it = boards_.find(board);
  if (it == boards_.end()) return page;
  const Tree& t = it->second->tree;
  page.total = static_cast<std::int64_t>(t.size());
  if (start >= page.total) return page;
  Fill(t, start, max, page);
  return page;
}

RankIndex::Page RankIndex::Around(const std::string& board, std::int64_t account, int max) {
  CatchUp();
  std::shared_lock read(mutex_);
  Page page;
  auto it = boards_.find(board);
  if (it == boards_.end()) return page;
  const Board& b = *it->second;
  page.total = static_cast<std::int64_t>(b.tree.size());
  auto own = b.by_account.find(account);
  if (own == b.by_account.end()) return page;
  const auto pos = static_cast<std::int64_t>(b.tree.order_of_key(own->second));
  // With pos 10 and max 5 the window starts at 8. If total is 12, 8 + 5 passes the end, so it
  // starts at 7. A board smaller than max gives a negative start, which becomes 0.
  std::int64_t start = pos - (max - 1) / 2;
  if (start + max > page.total) start = page.total - max;
  if (start < 0) start = 0;
  Fill(b.tree, start, max, page);
  return page;
}

std::optional<std::int64_t> RankIndex::Position(const std::string& board, std::int64_t account) {
  CatchUp();
  std::shared_lock read(mutex_);
  auto it = boards_.find(board);
  if (it == boards_.end()) return std::nullopt;
  auto own = it->second->by_account.find(account);
  if (own == it->second->by_account.end()) return std::nullopt;
  return static_cast<std::int64_t>(it->second->tree.order_of_key(own->second));
}
