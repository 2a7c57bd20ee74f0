# The two commands of the README: `make run` and `make test`. Both install what a fresh
# Debian 12 machine lacks first (scripts/setup.sh), then build once.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_BUILD_TYPE ?= RelWithDebInfo

.PHONY: run test tidy deps frontend native

deps:
	scripts/setup.sh

frontend: deps
	scripts/build-frontend.sh

native: frontend
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(CMAKE_BUILD_TYPE) -DQV_TEST_BUILD=ON
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: native
	scripts/run.sh $(BUILD_DIR)

test: native
	scripts/test.sh $(BUILD_DIR)

tidy: native
	scripts/tidy.sh $(BUILD_DIR)
