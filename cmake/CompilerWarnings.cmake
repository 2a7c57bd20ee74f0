# Every target of ours builds warning-free; qv_warnings() is applied per target so
# that generated sources and third-party headers keep their own rules. -Wnull-dereference is
# left out: at -O2 GCC 12 reports it inside nlohmann/json's iterators, which we cannot change.
function(qv_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
    -Wimplicit-fallthrough -Werror)
endfunction()
