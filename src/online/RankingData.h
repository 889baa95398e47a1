// One leaderboard row as the game shows it: the displayed rank (ties share one), the name, the score and
// the backend's player id of the entry.
#pragma once

#include <string>
#include <utility>

class RankingData {
 public:
  RankingData() = default;
  RankingData(int rank, std::string name, int score, std::string userid)
      : rank(rank), name(std::move(name)), score(score), userid(std::move(userid)) {}

  int rank = 0;
  std::string name;
  int score = 0;
  std::string userid;
};
