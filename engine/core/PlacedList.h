// A list of pointers whose items each remember their place in it, so that one joins or leaves in
// constant time: the last item takes the place of one that leaves, so the order is not kept.
#pragma once

#include <cstddef>
#include <vector>

namespace PlacedList {

inline constexpr std::size_t NOWHERE = static_cast<std::size_t>(-1);

template <class T>
bool Holds(const std::vector<T*>& list, const T* item, std::size_t T::*place) {
  const std::size_t i = item->*place;
  return i < list.size() && list[i] == item;
}

// Adds the item at the end unless it is already in.
template <class T>
void Add(std::vector<T*>& list, T* item, std::size_t T::*place) {
  if (Holds(list, item, place)) return;
  item->*place = list.size();
  list.push_back(item);
}

// Takes the item out if it is in; its place then reads NOWHERE.
template <class T>
void Remove(std::vector<T*>& list, T* item, std::size_t T::*place) {
  if (Holds(list, item, place)) {
    T* last = list.back();
    list[item->*place] = last;
    last->*place = item->*place;
    list.pop_back();
  }
  item->*place = NOWHERE;
}

}  // namespace PlacedList
