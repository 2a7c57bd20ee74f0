#pragma once
// The per-user application-data folder: the store's settings, the web view's data and the
// directory spool's printers.json all live in this one place.

#include <filesystem>

namespace qv {

// $XDG_DATA_HOME/<identifier> when that is an absolute path (the XDG base-directory rules
// ignore a relative one), else <home>/.local/share/<identifier> (the roaming application-data
// folder's place on Linux), where <home> is $HOME, or the user's home folder in the password
// database when HOME is unset or empty. Never a shared folder such as /tmp, where another user
// could plant the files read from here.
std::filesystem::path app_data_folder();

}  // namespace qv
