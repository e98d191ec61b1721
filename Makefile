BUILD ?= build
# The demo's own build folder: its cache names the local server and its
# certificate authority, which no other build may inherit.
DEMO_BUILD ?= build-demo
CMAKE_FLAGS ?=

.PHONY: all deps configure build test tsan package install demo demo-reset windows windows-sdk windows-check format clean

all: build

deps:
	bash scripts/install-deps.sh

# The demo's local-server settings are cleared here: only the demo build has them.
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DORVELLA_LOCAL_ENDPOINT= -DORVELLA_LOCAL_HTTP_ENDPOINT= -DORVELLA_TRUSTED_CA= $(CMAKE_FLAGS)
	bash scripts/check-build-settings.sh $(BUILD)

build: configure
	cmake --build $(BUILD)

test: build
	bash scripts/run-tests.sh $(BUILD)

# The engine, the fetcher and the download worker under ThreadSanitizer,
# in build-tsan/.
tsan: deps
	bash scripts/tsan.sh

# build/orvella_<version>_amd64.deb, checked as CI checks it.
package: build
	bash scripts/check-package.sh $(BUILD)

PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Keeps the demo's library between runs; demo-reset starts it over.
demo: deps
	bash scripts/demo.sh $(DEMO_BUILD)

demo-reset: deps
	bash scripts/demo.sh $(DEMO_BUILD) --reset

# Windows: the SDK is built once into ~/.cache/orvella-win-sdk (or
# $ORVELLA_WIN_SDK), then build-windows/orvella-setup-<version>.exe.
WINDOWS_BUILD ?= build-windows
windows-sdk:
	bash scripts/windows/sdk.sh

windows: windows-sdk
	bash scripts/windows/build.sh $(WINDOWS_BUILD)

# The Windows build's core tests, its installer and its programs under Wine.
windows-check: windows
	bash scripts/windows/check.sh $(WINDOWS_BUILD)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
