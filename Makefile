BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure build test demo format clean

all: build

deps:
	bash scripts/install-deps.sh

# The demo's local-server settings are cleared here: only the demo build has them.
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DORVELLA_LOCAL_ENDPOINT= -DORVELLA_LOCAL_HTTP_ENDPOINT= -DORVELLA_TRUSTED_CA= $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

test: build
	bash scripts/run-tests.sh $(BUILD)

demo: deps
	bash scripts/demo.sh $(BUILD)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
