#!/usr/bin/env python3
"""Chooses the tests the sanitizer build can leave out: those whose every
line of code other tests reach too (tests/sanitized_elsewhere.txt).

  tools/sanitizer_cover.py build FOLDER
      a clang build with coverage counters in FOLDER (everything but the
      benchmarks) and the list of its tests
  tools/sanitizer_cover.py run FOLDER [--jobs N] [--split SUITE,...] [--only REGEX]
      runs every test alone with its own profile (each test of the --split
      suites alone too) and keeps, for each, the game's and tools' code
      counters it reached: FOLDER/cover/sets/
  tools/sanitizer_cover.py choose FOLDER COSTS [OUT]
      COSTS holds the sanitizer build's test times, one a suite
      (tests/ctest_costs/sanitize.txt, which tools/ctest_costs.py keeps
      current; the build's own record times its quick suites only in
      batches); writes OUT (tests/sanitized_elsewhere.txt)

A counter is one block of code of one function of the game or its tools
(tests' own code, the benchmarks and system headers are not counted). A
test stays in the sanitizer build when it reaches a counter no other
staying test reaches; tests that cost less than three seconds there, tests
the run has no profile of and tests added since always stay. Within a split
suite that stays, only the tests its counters need stay. The choice is
greedy, by new counters per second, then a test the later choices made
redundant leaves again, dearest first."""
import collections
import json
import os
import re
import shutil
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHEAP = 3.0
LLVM = os.environ.get('LLVM_SUFFIX', '-14')


def safe(name):
    return name.replace(':', '__').replace('/', '--')


def unsafe(name):
    return name.replace('__', ':').replace('--', '/')


def build(folder):
    flags = '-fprofile-instr-generate -fcoverage-mapping'
    env = dict(os.environ, CC='clang', CXX='clang++')
    subprocess.check_call(['cmake', '-S', HERE, '-B', folder, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=RelWithDebInfo',
                           '-DVELKOR_BENCH=OFF', '-DCMAKE_C_FLAGS=' + flags, '-DCMAKE_CXX_FLAGS=' + flags], env=env)
    subprocess.check_call(['cmake', '--build', folder], env=env)
    os.makedirs(folder + '/cover', exist_ok=True)
    listing = subprocess.check_output(['ctest', '--show-only=json-v1'], cwd=folder)
    with open(folder + '/cover/tests.json', 'wb') as f:
        f.write(listing)


def programs(folder):
    """every program of the build (the tests run the game and the tools)"""
    out = []
    for root, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if d not in ('CMakeFiles', 'cover', 'Testing', 'pcdata', 'benchdata')]
        for x in files:
            p = os.path.join(root, x)
            if os.access(p, os.X_OK) and open(p, 'rb').read(4) == b'\x7fELF':
                out.append(p)
    return sorted(out)


def source_folder(folder):
    for line in open(folder + '/CMakeCache.txt'):
        if line.startswith('CMAKE_HOME_DIRECTORY:'):
            return line.split('=', 1)[1].strip()
    return HERE


def product_functions(folder, profile):
    """the raw names of the functions whose code is the game's or the tools'"""
    args = ['llvm-cov' + LLVM, 'export', '-format=text', '-skip-expansions', '-instr-profile=' + profile]
    for p in programs(folder):
        args.append('-object=' + p)
    data = json.loads(subprocess.check_output(args, stderr=subprocess.DEVNULL))
    prefix = source_folder(folder) + '/'
    names = set()
    for f in data['data'][0]['functions']:
        path = f['filenames'][0] if f['filenames'] else ''
        if not path.startswith(prefix):
            continue
        rel = path[len(prefix):]
        if rel.split('/')[0] in ('tests', 'bench') or path.startswith(os.path.abspath(folder) + '/'):
            continue
        names.add(f['name'])
    return names


def counters(profile):
    """(raw function name, counter index) of every counter that ran"""
    text = subprocess.check_output(['llvm-profdata' + LLVM, 'show', '-all-functions', '-counts', profile], text=True)
    name = None
    for line in text.splitlines():
        if line.startswith('  ') and not line.startswith('    ') and line.endswith(':'):
            name = line.strip()[:-1]
        elif line.startswith('    Function count:') and name and int(line.split(':')[1]) > 0:
            yield name, 0
        elif line.startswith('    Block counts:') and name:
            values = line.split(':', 1)[1].strip()[1:-1]
            for i, v in enumerate(values.split(',') if values.strip() else []):
                if int(v) > 0:
                    yield name, i + 1


def test_list(folder, split, only):
    info = json.load(open(folder + '/cover/tests.json'))
    tests = []
    for t in info['tests']:
        env = dict(os.environ, VELKOR_HEADLESS='1', LP_NUM_THREADS='2')
        wd = folder
        timeout = 1500.0
        for p in t.get('properties', []):
            if p['name'] == 'ENVIRONMENT':
                for kv in p['value']:
                    k, v = kv.split('=', 1)
                    env[k] = v
            if p['name'] == 'WORKING_DIRECTORY':
                wd = p['value']
            if p['name'] == 'TIMEOUT':
                timeout = float(p['value'])
        name, cmd = t['name'], list(t['command'])
        if only and not re.search(only, name):
            continue
        tests.append((name, cmd, env, wd, timeout * 2))
        if name in split:
            suite = name.split(':', 1)[1]
            listed = subprocess.check_output([cmd[0], '--gtest_filter=%s.*' % suite, '--gtest_list_tests'],
                                             env=dict(env, LLVM_PROFILE_FILE='/dev/null'), cwd=wd, text=True)
            for line in listed.splitlines()[1:]:
                if line.startswith('  '):
                    test = line.split()[0]
                    tests.append((name + '/' + test, [cmd[0], '--gtest_filter=%s.%s' % (suite, test)], env, wd,
                                  timeout * 2))
    return tests


def run(folder, jobs, split, only):
    cover = folder + '/cover'
    for d in ('profiles', 'sets', 'logs'):
        os.makedirs(cover + '/' + d, exist_ok=True)
    tests = test_list(folder, split, only)
    queue = list(tests)
    lock = threading.Lock()
    results = open(cover + '/results.tsv', 'a')

    def worker():
        while True:
            with lock:
                if not queue:
                    return
                name, cmd, env, wd, timeout = queue.pop(0)
            raw = '%s/raw/%s' % (cover, safe(name))
            shutil.rmtree(raw, ignore_errors=True)
            os.makedirs(raw)
            start = time.time()
            with open('%s/logs/%s.log' % (cover, safe(name)), 'w') as log:
                try:
                    code = subprocess.run(cmd, env=dict(env, LLVM_PROFILE_FILE=raw + '/%p-%m.profraw'), cwd=wd,
                                          stdout=log, stderr=subprocess.STDOUT, timeout=timeout).returncode
                except subprocess.TimeoutExpired:
                    code = 'timeout'
            files = [os.path.join(raw, x) for x in os.listdir(raw)]
            profile = '%s/profiles/%s.profdata' % (cover, safe(name))
            if files:
                subprocess.run(['llvm-profdata' + LLVM, 'merge', '-sparse', '-failure-mode=all', '-o', profile] + files,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shutil.rmtree(raw, ignore_errors=True)
            if not os.path.isfile(profile):
                code = '%s, no profile' % code
            with lock:
                results.write('%s\t%.1f\t%s\n' % (name, time.time() - start, code))
                results.flush()
                print(name, code, flush=True)

    threads = [threading.Thread(target=worker) for _ in range(jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    make_sets(folder)


def make_sets(folder):
    cover = folder + '/cover'
    os.makedirs(cover + '/sets', exist_ok=True)
    profiles = sorted(os.listdir(cover + '/profiles'))
    if not profiles:
        return
    product = product_functions(folder, cover + '/profiles/' + profiles[0])
    for x in profiles:
        ran = sorted('%s#%d' % c for c in set(counters(cover + '/profiles/' + x)) if c[0] in product)
        with open('%s/sets/%s.txt' % (cover, x[:-len('.profdata')]), 'w') as f:
            f.write('\n'.join(ran) + '\n')


def choose(folder, costs_file, out_file):
    cover = folder + '/cover'
    sets = {}
    for x in os.listdir(cover + '/sets'):
        sets[unsafe(x[:-4])] = frozenset(open(cover + '/sets/' + x).read().split())
    wall = {}
    for line in open(cover + '/results.tsv'):
        f = line.rstrip('\n').split('\t')
        wall[f[0]] = float(f[1])
    cost = {}
    for line in open(costs_file):
        f = line.split()
        if len(f) == 3:
            cost[f[0]] = float(f[2])
    names = [t['name'] for t in json.load(open(cover + '/tests.json'))['tests']]
    for n in names:
        cost.setdefault(n, 1.0)
    # a split suite's tests are "folder:Suite/Test" (a suite's own name may
    # hold a slash too: "folder:Prefix/Suite")
    split = collections.defaultdict(list)
    for k in sets:
        if k not in names and '/' in k:
            split[k.split('/')[0]].append(k)

    measured = [n for n in names if sets.get(n)]
    kept = {n for n in names if not sets.get(n) or cost[n] < CHEAP}
    reached = set().union(*(sets.get(n, frozenset()) for n in kept))
    rest = [n for n in measured if n not in kept]
    while rest:
        best = max(rest, key=lambda n: (len(sets[n] - reached) / cost[n], -cost[n]))
        if not sets[best] - reached:
            break
        kept.add(best)
        rest.remove(best)
        reached |= sets[best]
    count = collections.Counter()
    for n in kept:
        count.update(sets.get(n, ()))
    for n in sorted((n for n in kept if sets.get(n) and cost[n] >= CHEAP), key=lambda n: -cost[n]):
        if all(count[c] > 1 for c in sets[n]):
            kept.discard(n)
            count.subtract(sets[n])

    left_tests = []
    for suite, tests in sorted(split.items()):
        if suite not in kept:
            continue
        elsewhere = collections.Counter()
        for n in kept - {suite}:
            elsewhere.update(sets.get(n, ()))
        within = set().union(*(sets[t] for t in tests))
        need = {c for c in sets[suite] if elsewhere[c] == 0}
        if not need <= within:
            continue  # the suite's set-up reaches code its tests alone do not
        chosen, got = set(), set()
        while got != need:
            best = max(tests, key=lambda t: len((sets[t] & need) - got) / max(wall.get(t, 1.0), 0.1))
            chosen.add(best)
            got |= sets[best] & need
        if chosen:
            left_tests += sorted(set(tests) - chosen)

    left = sorted((n for n in names if n not in kept), key=lambda n: -cost[n])
    with open(out_file, 'w') as f:
        f.write(HEADER)
        for n in left:
            f.write('%-60s # %5.1f s\n' % (n, cost[n]))
        for t in left_tests:
            suite, test = t.split('/', 1)
            f.write('%-60s # %5.1f s alone in the coverage build\n' % (suite + '.' + test, wall.get(t, 0.0)))
    print('%d of %d tests left out (%.0f of %.0f s), and %d tests of suites that stay'
          % (len(left), len(names), sum(cost[n] for n in left), sum(cost[n] for n in names), len(left_tests)))


HEADER = '''\
# The suites ("folder:Suite") and tests ("folder:Suite.Test") the sanitizer
# build leaves out: every block of the game's and the tools' code they run,
# the tests that stay run too, under the sanitizers. The normal build runs
# them all. Made by tools/sanitizer_cover.py (docs/performance.md, "Build and test time"):
# after a change that moves code between tests, make it again.
'''


def main(argv):
    if len(argv) >= 2 and argv[0] == 'build':
        build(argv[1])
    elif len(argv) >= 2 and argv[0] == 'run':
        # Absolute: each test runs in its own working folder and writes its
        # profile below this one.
        folder, jobs, split, only = os.path.abspath(argv[1]), 2, [], None
        rest = argv[2:]
        while rest:
            a = rest.pop(0)
            if a == '--jobs':
                jobs = int(rest.pop(0))
            elif a == '--split':
                split = rest.pop(0).split(',')
            elif a == '--only':
                only = rest.pop(0)
            else:
                sys.exit('sanitizer_cover: unknown option ' + a)
        run(folder, jobs, split, only)
    elif len(argv) >= 3 and argv[0] == 'choose':
        choose(argv[1], argv[2], argv[3] if len(argv) > 3 else HERE + '/tests/sanitized_elsewhere.txt')
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv[1:])
