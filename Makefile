# The two commands of the README: `make run` and `make test`. Both install what a fresh
# Debian 12 machine lacks first (scripts/setup.sh), then build once.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_BUILD_TYPE ?= RelWithDebInfo

.PHONY: run test tidy deps frontend configure native program

deps:
	scripts/setup.sh

frontend: deps
	scripts/build-frontend.sh

# A configured build folder re-runs CMake by itself when a CMakeLists.txt changes.
configure: frontend
	@test -f $(BUILD_DIR)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(CMAKE_BUILD_TYPE) -DQV_TEST_BUILD=ON

native: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

# Only what the window needs: a no-change `make run` checks the program's inputs and starts it.
program: configure
	cmake --build $(BUILD_DIR) -j$(JOBS) --target quelvora-ventas

run: program
	scripts/run.sh $(BUILD_DIR)

test: native
	scripts/test.sh $(BUILD_DIR)

tidy: native
	scripts/tidy.sh $(BUILD_DIR)
