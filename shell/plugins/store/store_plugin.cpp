#include <memory>

#include "common/app_data.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/plugins/store/store_file.hpp"

namespace qv::shell {
namespace {

Result<std::shared_ptr<StoreFile>> store_arg(const CommandCall& call) {
  QV_TRY_ASSIGN(auto rid, id_arg(call, "rid"));
  return call.environment->resources.get<StoreFile>(rid);
}

}  // namespace

// Every store command runs on a worker: loading and saving touch the disk, and the others
// wait for no one but the store's own lock.
Plugin store_plugin() {
  auto registry = std::make_shared<StoreRegistry>();
  const auto load = [registry](const CommandCall& call) -> Result<Json> {
    QV_TRY_ASSIGN(auto path, string_arg(call, "path"));
    QV_TRY_ASSIGN(auto rid, registry->load(call.environment->resources, app_data_folder(), path));
    return Json(rid);
  };
  const auto get = [](const CommandCall& call) -> Result<Json> {
    QV_TRY_ASSIGN(auto store, store_arg(call));
    QV_TRY_ASSIGN(auto key, string_arg(call, "key"));
    auto [value, exists] = store->get(key);
    return Json::array({std::move(value), exists});
  };
  const auto set = [](const CommandCall& call) -> Result<Json> {
    QV_TRY_ASSIGN(auto store, store_arg(call));
    QV_TRY_ASSIGN(auto key, string_arg(call, "key"));
    // null is a value like any other; only a missing `value` is an error.
    const auto value = call.args.find("value");
    if (value == call.args.end()) {
      return fail(
          invalid_args_message("value", call.command, "command set missing required key value"));
    }
    store->set(key, *value);
    return Json(nullptr);
  };
  const auto remove = [](const CommandCall& call) -> Result<Json> {
    QV_TRY_ASSIGN(auto store, store_arg(call));
    QV_TRY_ASSIGN(auto key, string_arg(call, "key"));
    return Json(store->remove(key));
  };
  const auto save = [](const CommandCall& call) -> Result<Json> {
    QV_TRY_ASSIGN(auto store, store_arg(call));
    QV_TRY(store->save());
    return Json(nullptr);
  };
  return Plugin{"store",
                {{"load", Execution::Worker, load},
                 {"get", Execution::Worker, get},
                 {"set", Execution::Worker, set},
                 {"delete", Execution::Worker, remove},
                 {"save", Execution::Worker, save}},
                {}};
}

}  // namespace qv::shell
