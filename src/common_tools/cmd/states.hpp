#pragma once
// The state that start-up opens for the commands: one member per kind.
#include <memory>

#include "sql_lite/connection/menu_database.hpp"

namespace bren_vale::common_tools::cmd {

struct States {
  std::shared_ptr<sql_lite::connection::SqlLiteState> sql_lite;
};

}  // namespace bren_vale::common_tools::cmd
