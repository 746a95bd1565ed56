#pragma once
// Managed state handed to commands by type: at most one value per type.
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace bren_vale::common_tools::cmd {

class StateRegistry {
 public:
  template <class T>
  void manage(std::shared_ptr<T> state) {
    states_[std::type_index(typeid(T))] = std::move(state);
  }
  template <class T>
  T* find() const {
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace bren_vale::common_tools::cmd
