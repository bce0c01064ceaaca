# The two commands of the README: `make run` and `make test`.
BUILD ?= build
ARGS ?=
PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev zlib1g-dev libjpeg62-turbo-dev \
            libpng-dev libepoxy-dev libgtest-dev libbenchmark-dev libenet-dev \
            libegl1 libgl1 libgl1-mesa-dri libegl-mesa0
# Making and checking the Debian package.
PACKAGES += dpkg-dev file desktop-file-utils appstream groff-base

.PHONY: run test build setup configure screenshots package test-package
.PHONY: web web-setup serve-web test-web format check-format test-null windows test-windows
.PHONY: gamedata

run: build
	./$(BUILD)/tessary $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j2

# The Debian package, $(BUILD)/tessary_VERSION-1_ARCH.deb, and its check. Only what ships is
# built: the game, its data, the icons and the manual page (no tests, no benchmarks).
package: gamedata
	cmake --build $(BUILD) --target tessary
	cd $(BUILD) && cpack -G DEB

gamedata: configure
	cmake --build $(BUILD) --target gamedata packagedata

test-package: package
	tools/package/check.sh $(BUILD)

# The README's pictures: scripted headless runs of the game with the software renderer.
screenshots: build
	mkdir -p docs/screenshots
	./$(BUILD)/tessary --headless --renderer soft --step 33 --frames 40 \
	  --screenshot docs/screenshots/title.png
	./$(BUILD)/tessary --headless --renderer soft --step 33 --frames 135 \
	  --input tools/assetgen/screenshot-game.txt --screenshot docs/screenshots/game.png
	./$(BUILD)/tessary --headless --renderer soft --step 33 --frames 40 \
	  --input tools/assetgen/screenshot-join.txt --screenshot docs/screenshots/join.png
	./$(BUILD)/tessary --headless --renderer soft --step 33 --frames 175 \
	  --input tools/assetgen/screenshot-round.txt --screenshot docs/screenshots/round.png
	./$(BUILD)/tessary --headless --renderer soft --step 33 --frames 40 \
	  --input tools/assetgen/screenshot-options.txt --screenshot docs/screenshots/options.png
	./$(BUILD)/tessary --headless --renderer soft --step 33 --frames 185 \
	  --input tools/assetgen/screenshot-pause.txt --screenshot docs/screenshots/pause.png
	# The winner: the game's data with a six-second round, as loose files.
	mkdir -p $(BUILD)/shots
	./$(BUILD)/assetgen $(BUILD)/shots --loose $(BUILD)/shots
	sed -i 's/\*time 180/*time 6/' $(BUILD)/shots/startup.txt
	./$(BUILD)/tessary --headless --renderer soft --step 33 --frames 372 --data $(BUILD)/shots \
	  --input tools/assetgen/screenshot-winner.txt --screenshot docs/screenshots/winner.png

build: configure
	cmake --build $(BUILD)

configure: setup
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

# Installs the Debian packages the build needs; without root, says what to run.
setup:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	  else \
	    echo "Missing packages. Run as root:"; \
	    echo "  apt-get update && apt-get install -y $$missing"; \
	    exit 1; \
	  fi; \
	fi

# The Windows download, $(WINDOWS_BUILD)/tessary-VERSION-windows-x64.zip: cross-built with
# Debian's MinGW-w64 against SDL2, libpng, libjpeg-turbo and libepoxy built from Debian's source
# packages into $(WINDOWS_LIBS) (once per version); the data and the icon from the native build.
WINDOWS_BUILD ?= build-windows
WINDOWS_LIBS ?= $(HOME)/.cache/tessary/mingw
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev \
                    dpkg-dev meson ninja-build cmake pkg-config
WINDOWS_TEST_PACKAGES := wine64 xvfb xauth unzip

windows: gamedata
	@$(MAKE) --no-print-directory setup PACKAGES="$(WINDOWS_PACKAGES)"
	@prefix=$$(tools/windows/deps.sh $(WINDOWS_LIBS)) && cmake -S . -B $(WINDOWS_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-w64.cmake \
	  -DTESSARY_MINGW_PREFIX=$$prefix -DTESSARY_NATIVE_BUILD=$(abspath $(BUILD))
	cmake --build $(WINDOWS_BUILD) --target windowszip
	@echo "The Windows download: $$(ls $(WINDOWS_BUILD)/tessary-*-windows-x64.zip)"

# The download under wine, headless, against the native build's pictures.
test-windows: windows
	@$(MAKE) --no-print-directory setup PACKAGES="$(WINDOWS_TEST_PACKAGES)"
	cmake --build $(BUILD) --target tessary
	xvfb-run -a -s "-screen 0 1280x720x24" tools/windows/test.sh $(BUILD) $(WINDOWS_BUILD) \
	  $$(ls $(WINDOWS_BUILD)/tessary-*-windows-x64.zip)

# The browser build: a site folder (page, js, wasm, stored archives) for any static web server.
WEB_BUILD ?= build-web
WEB_SITE := $(WEB_BUILD)/site
WEB_SCREENSHOT ?= $(WEB_BUILD)/browser.png
EMSDK_ENV := NODE_PATH=/usr/share/nodejs

web: build web-setup
	@test -f $(WEB_BUILD)/build.ninja || $(EMSDK_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Release -DTESSARY_SITE_DIR=$(abspath $(WEB_SITE))
	$(EMSDK_ENV) cmake --build $(WEB_BUILD)
	./$(BUILD)/assetgen $(WEB_SITE) --stored
	@echo "The site is in $(WEB_SITE)/ (make serve-web serves it)"

serve-web: web
	node web/serve.mjs $(WEB_SITE) 8000

# The headless platform (src/platform/null, no SDL) and the tests that run on it: all but those
# that need a display, a GL context, SDL's virtual controllers or an audio device.
NULL_BUILD ?= build-null
NULL_NEEDS_SDL := D3D8Test|D3DRenderer|DeviceHubGlTest|RenderersTest|MainWindowTest|ControllerRoundTest
NULL_NEEDS_SDL := $(NULL_NEEDS_SDL)|ControlsTest\.(WrittenDefaults|ABadControllerLine|ThePauseNamesTheController)
NULL_NEEDS_SDL := $(NULL_NEEDS_SDL)|RoundPlayTest\.AController|ApplicationTest\.InputEndsWithTheRun
NULL_NEEDS_SDL := $(NULL_NEEDS_SDL)|LocalInputTest\.KeysAndControllers
NULL_NEEDS_SDL := $(NULL_NEEDS_SDL)|MixerTest\.OpensTheAudioDevice|EndToEndTest\.RealDataPlays
test-null: setup
	@test -f $(NULL_BUILD)/build.ninja || cmake -S . -B $(NULL_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Release -DTESSARY_PLATFORM=null
	cmake --build $(NULL_BUILD)
	cd $(NULL_BUILD) && ctest --output-on-failure -j2 -E '$(NULL_NEEDS_SDL)'

# The browser test drives Debian's Chromium through puppeteer-core (npm).
test-web: web
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	node tests/web/browser-test.mjs $(WEB_SITE) $(BUILD)/tessary tools/assetgen/screenshot-game.txt \
	  $(WEB_SCREENSHOT)

# Debian's emscripten, Node and Chromium; npm unless Node brought its own.
web-setup:
	@$(MAKE) --no-print-directory setup PACKAGES="emscripten nodejs chromium"
	@command -v npm >/dev/null || $(MAKE) --no-print-directory setup PACKAGES="npm"

# One house style (.clang-format): `make format` rewrites the sources, `make check-format` fails
# on any file that differs from it.
FORMAT_FILES = $(shell git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
                 'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')

format:
	@$(MAKE) --no-print-directory setup PACKAGES="clang-format"
	clang-format -i $(FORMAT_FILES)

check-format:
	@$(MAKE) --no-print-directory setup PACKAGES="clang-format"
	@clang-format --dry-run --Werror $(FORMAT_FILES) && echo "Formatting: every file follows .clang-format"
