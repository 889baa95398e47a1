// The take-over dump as the online side sends it: the save's statements with the custom id taken out of
// the Main row. The id is the account's only credential, so it never travels inside a dump nor rests in
// the server's store; the device that takes over writes back the code its player typed, which is the
// same id. Lines other than the Main row's insert pass through untouched.
#pragma once

#include <optional>
#include <string>
#include <vector>

class DataBaseManager;

class TakeOverDump {
 public:
  // The position of the custom-id column in the Main row's insert, read from the save's own schema;
  // -1 when the save cannot tell.
  static int CustomIdColumn(DataBaseManager& db);
  // `lines` with the custom-id value of every Main insert set to `id` ("" to take it out). nullopt when a
  // Main insert cannot be read or has no such column: such a dump is refused, not guessed at.
  static std::optional<std::vector<std::string>> WithCustomId(const std::vector<std::string>& lines, int column,
                                                              const std::string& id);
  // The save's dump without the custom id, joined with "\n"; nullopt (logged) when there is nothing to send.
  static std::optional<std::string> Make(DataBaseManager& db);
  static std::string Join(const std::vector<std::string>& lines);
  static std::vector<std::string> Split(const std::string& text);
};
