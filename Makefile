# Two entry points: `make run` plays the game, `make test` builds and passes every test.
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN  ?= build-asan

.PHONY: all build asan run test bench screens package package-check clean

all: build

build:
	@scripts/deps.sh build
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

asan:
	@scripts/deps.sh test
	@cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANDREL_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)

run: build
	@scripts/run.sh

test:
	@scripts/deps.sh test
	@$(MAKE) --no-print-directory build asan
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@cd $(ASAN) && ctest --output-on-failure -j $(JOBS) -L unit

bench: build
	@scripts/bench.sh

# The Debian package in $(BUILD)/package/, checked by lintian.
package: build
	@scripts/deps.sh package
	@rm -f $(BUILD)/package/vandrel_*.deb
	@cd $(BUILD) && cpack -G DEB
	@lintian --fail-on error,warning $(BUILD)/package/vandrel_*.deb && echo "lintian: no errors or warnings"

# Installs the package on a clean Debian 12 made by debootstrap and plays it there (root, ~1 min).
package-check: package
	@packaging/check-clean-bookworm.sh $(BUILD)/package/vandrel_*.deb

screens:
	@docs/screens/make_screens.sh

clean:
	rm -rf $(BUILD) $(ASAN)
