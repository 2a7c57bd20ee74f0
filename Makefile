# The two commands of the README, `make run` and `make test`, and the fast loop beside them.
# Each installs what a fresh Debian 12 machine lacks first (scripts/setup.sh), then builds the
# default preset of CMakePresets.json once. `make help` lists the targets.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: help run test unit e2e tidy deps frontend configure native program

help:
	@echo "make run     build and start the program (with the demo backend unless one is configured)"
	@echo "make test    every test layer, as CI runs it"
	@echo "make unit    formatting, front-end checks and unit tests, native unit tests"
	@echo "make e2e     the end-to-end journeys under a virtual display"
	@echo "make tidy    clang-tidy over the C++ sources (minutes; not part of make test)"
	@echo "make native  build the front end and the program only"

deps:
	scripts/setup.sh

frontend: deps
	scripts/build-frontend.sh

# A configured build folder re-runs CMake by itself when a CMakeLists.txt changes. CI keeps line
# tables only in the debug information (-g1): the same program, a quarter less compile time.
CI_FLAGS = $(if $(CI),-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
configure: frontend
	@test -f $(BUILD_DIR)/CMakeCache.txt || cmake --preset default -B $(BUILD_DIR) $(CI_FLAGS)

native: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

# Only what the window needs: a no-change `make run` checks the program's inputs and starts it.
program: configure
	cmake --build $(BUILD_DIR) -j$(JOBS) --target quelvora-ventas

# The demo backend needs the npm dependencies; it then comes up while a second make checks the
# program's inputs (scripts/run.sh).
run: deps
	scripts/run.sh $(BUILD_DIR) $(MAKE) --no-print-directory program

test: native
	JOBS=$(JOBS) scripts/test.sh all $(BUILD_DIR)

unit: native
	JOBS=$(JOBS) scripts/test.sh unit $(BUILD_DIR)

e2e: native
	scripts/test.sh e2e $(BUILD_DIR)

tidy: native
	scripts/tidy.sh $(BUILD_DIR)
