# The two set-up commands: `make run` and `make test`; `make fuzz` fuzzes for longer. Each build
# is a preset of CMakePresets.json (the same builds an IDE opens), in the folder named here.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds per fuzz target: `make fuzz` runs each this long, `make test` each TEST_FUZZ_SECONDS.
FUZZ_SECONDS ?= 600
TEST_FUZZ_SECONDS ?= 30
SANITIZER_REPORTS = $(CURDIR)/$(ASAN_BUILD)/sanitizer-reports
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MODEL ?= models/globe.zel

.PHONY: all run test test-sanitized bench fuzz deps-run deps-test build clean

all: build

deps-run:
	@scripts/install-deps.sh run

deps-test:
	@scripts/install-deps.sh test

build: deps-run
	cmake --preset run -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/zel $(MODEL)

# The benchmarks, built in Release in their own directory, each run BENCH_REPETITIONS times in
# random order, so that a burst of load elsewhere on the machine meets few repetitions of any one;
# the medians are shown, and the last four lines are each mode's frame/reference ratio.
BENCH_BUILD ?= build-release
BENCH_REPETITIONS ?= 9
BENCH_MIN_TIME ?= 0.2
bench: deps-test
	cmake --preset bench -B $(BENCH_BUILD)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target zel_bench
	$(BENCH_BUILD)/bin/zel_bench --benchmark_repetitions=$(BENCH_REPETITIONS) \
	  --benchmark_min_time=$(BENCH_MIN_TIME) --benchmark_enable_random_interleaving=true \
	  --benchmark_display_aggregates_only=true

test: deps-test
	cmake --preset test -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-sanitized
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)
	$(MAKE) --no-print-directory test-package
	$(MAKE) --no-print-directory test-web

# The whole suite built by clang with AddressSanitizer and UndefinedBehaviorSanitizer. Every
# report, also one of a program a test runs, lands in a file of its own (gcc's runtime sends some
# to stderr instead); any such file fails the run.
test-sanitized: deps-test
	cmake --preset sanitize -B $(ASAN_BUILD)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	rm -rf $(SANITIZER_REPORTS)
	mkdir -p $(SANITIZER_REPORTS)
	chmod 1777 $(SANITIZER_REPORTS)
	@status=0; \
	ASAN_OPTIONS=log_path=$(SANITIZER_REPORTS)/asan:detect_leaks=1 \
	UBSAN_OPTIONS=log_path=$(SANITIZER_REPORTS)/ubsan:print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) || status=1; \
	if [ -n "$$(ls -A $(SANITIZER_REPORTS))" ]; then \
	  echo "sanitizer reports:"; cat $(SANITIZER_REPORTS)/*; status=1; \
	fi; \
	exit $$status

# The libFuzzer targets (clang), each run for FUZZ_SECONDS, all at once.
fuzz: deps-test
	cmake --preset fuzz -B $(FUZZ_BUILD)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target loader_fuzz script_fuzz import_fuzz package_fuzz
	scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WEB_BUILD)

# Installing: `make install` (PREFIX, DESTDIR honoured) from the build above; `make deb` a Debian
# package from a Release build of its own with Debian's hardening flags; `make test-package`
# installs that package, uses and checks it, and purges it (root or sudo; skipped otherwise).
PREFIX ?= /usr/local
DEB_BUILD ?= build-deb
.PHONY: install deb test-package clean-deb
# Builds only what is missing, so that `make build && sudo make install` compiles nothing as root.
install:
	@[ -f $(BUILD)/CMakeCache.txt ] || $(MAKE) --no-print-directory build
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The prefix /usr puts the window module in Debian's multiarch folder, /usr/lib/TRIPLET/zel: in
# /usr/lib/zel CPack would add maintainer scripts that call ldconfig, which lintian refuses.
deb: deps-test
	cmake --preset deb -B $(DEB_BUILD) \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
	cmake --build $(DEB_BUILD) -j $(JOBS)
	rm -f $(DEB_BUILD)/*.deb
	cd $(DEB_BUILD) && cpack -G DEB
	@ls $(DEB_BUILD)/*.deb

test-package: deb
	@tests/package/package_test.sh $(DEB_BUILD)/zel_*.deb; status=$$?; \
	  [ $$status -eq 77 ] || exit $$status

clean: clean-deb
clean-deb:
	rm -rf $(DEB_BUILD)

# Side by side, each command timed in the same run (hyperfine, medians), each ratio printed beside
# its goal: a picture of the densest model file by zel, by the least program that does the same
# job and by f3d, all at 1280x960 (bench/compare_model_file.sh); meshes of 100k, 1M and 3M
# triangles by zel and by f3d at 1280x960, with zel's peak memory a triangle
# (bench/compare_meshes.sh); a plotter's page of the 1M-triangle mesh with hidden lines beside f3d
# (bench/compare_page.sh); the meshes' thumbnailer on glmark2's bunny and f3d at 256x256
# (bench/compare_thumbnail.sh); the page's first picture after load (bench/web_bench.mjs). Release
# builds.
.PHONY: compare
COMPARE_DIR ?= $(BENCH_BUILD)/compare
compare: web
	@scripts/install-deps.sh compare
	cmake --preset bench -B $(BENCH_BUILD)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target zel zel_mesh zel_assimp zelimport zel_make_model zel_make_sphere \
	  zel_reference_picture
	bench/compare_model_file.sh $(BENCH_BUILD) $(COMPARE_DIR)/model-file
	bench/compare_meshes.sh $(BENCH_BUILD) $(COMPARE_DIR)/meshes
	bench/compare_page.sh $(BENCH_BUILD) $(COMPARE_DIR)/meshes
	bench/compare_thumbnail.sh $(BENCH_BUILD) $(COMPARE_DIR)/thumbnail
	node bench/web_bench.mjs --first-picture $(WEB_BUILD)/site $(BENCH_BUILD)/bin/zel_make_model

# The browser build: a static site in $(WEB_BUILD)/site/ (index.html, page.js, zel.js, zel.wasm,
# zel.data, the sample models; the import worker, zel_import.js and .wasm, and the import
# library's assimpjs.js and .wasm). Debian's emcc needs acorn from /usr/share/nodejs when the node
# on PATH is not Debian's own.
WEB_BUILD ?= build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs
.PHONY: web test-web deps-web
deps-web:
	@scripts/install-deps.sh web

# The npm packages of tests/web/'s lock file: puppeteer-core for the browser test, assimpjs (the
# import library for the page's other formats, copied into the site). No browser is downloaded.
NODE_MODULES = tests/web/node_modules/.package-lock.json
$(NODE_MODULES): tests/web/package-lock.json tests/web/package.json
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund

web: deps-web $(NODE_MODULES)
	$(WEB_ENV) cmake --preset web -B $(WEB_BUILD)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page in Debian's Chromium, driven by puppeteer-core, its views compared with the native
# program's scripted snaps and pictures.
test-web: deps-test web
	cmake --preset run -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target zel zelimport
	node tests/web/browser_test.mjs $(WEB_BUILD)/site $(BUILD)/bin/zel .
