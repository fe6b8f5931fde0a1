# VSQX section of scripts/bench-peers.sh (sourced, not run).
#
# Our VSQX benchmark writes a generated "vsq4" song (5,000 notes on 4
# tracks, lyrics and phonemes in CDATA, a style of ten attributed values per
# note, tab-indented lines ending in CR LF: about 2.3 MB) into a folder.
# Timed on it: our reader into a new song with the memory of the last one given back to the
# system (as a user's load meets it: the reader's working memory kept for the
# next song), the same with the reader's memory given back too (the first
# song after the last tool window closed), and into a song whose memory
# stays; then two C programs written into the scratch folder and built against
# Debian's expat and libxml2 (libexpat1-dev and libxml2-dev, installed when
# missing) read the same bytes: each reads the file, parses the whole
# document with namespaces (expat's parser, libxml2's SAX2), visits every
# element, attribute and piece of text and collects the notes (tick,
# length, key, lyric), then frees it all; each is timed fresh (the memory
# given back before each load) and warm. Every program times its own
# reading in-process; the programs run interleaved in rounds (see
# scripts/bench-peers.sh). The table gives each median over the rounds, the
# instructions of one load counted by valgrind's callgrind (a figure the
# machine's load does not change; left out when valgrind is missing), and
# our speed over each peer.
#
# The peers are built from Debian at run time only; nothing of theirs
# enters the tree.

# One program's timed loads in a round (called by interleaved_rounds from
# vsqx_peers, whose settings it reads).
vsqx_program() {
    local program=$1
    case $program in
    ours)
        ours_round "$bench" '^BM_VSQXReader(Fresh|AfterGiveBack)?$' \
            'BM_VSQXReaderFresh=Quillmar (C++, song)' 'BM_VSQXReader=Quillmar (C++, song) warm' \
            'BM_VSQXReaderAfterGiveBack=Quillmar (C++, song, first after give-back)'
        ;;
    expat | libxml2) pinned "$dir/peer_$program" "$song" 5 ;;
    esac
}

vsqx_peers() {
    local build="${BUILD:-build}" rounds="${PEERS_RUNS:-15}"
    local dir="${PEERS_DIR:-$(mktemp -d)}/vsqx"
    mkdir -p "$dir"
    local song="$dir/song.vsqx"
    local bench="$build/bench/bench_SongVSQX"
    if [[ ! -x $bench ]]; then
        echo "vsqx: $bench is missing: build the tree first (scripts/setup.sh)" >&2
        return 1
    fi
    ((rounds >= 10)) || rounds=10

    # The file, written by a short run of ours.
    QM_PEERS_VSQX="$song" "$bench" --benchmark_filter='^BM_VSQXReader$' --benchmark_min_time=0.01 >/dev/null 2>&1

    # The peers, built against Debian's libraries.
    source "$(dirname "$0")/need-packages.sh"
    need_packages gcc libc6-dev pkg-config libexpat1-dev libxml2-dev
    cat >"$dir/peer.h" <<'C'
/* What both peers do with the document: the notes of every part (the
   values of each "note" element's "t", "dur", "n" and "y" children), every
   attribute's value and every piece of text looked at; and how they are
   timed: PEER file runs prints "label<TAB>ms" (the median of runs loads,
   the memory given back to the system before each) and "label warm<TAB>ms"
   (the memory kept); PEER file 0 loads once, in load_once, and prints the
   notes. */
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

struct note { long t, dur, n; char* lyric; };
struct state {
    int depth, note_depth, value;
    char* text;
    size_t len, cap;
    struct note current;
    struct note* notes;
    size_t count, cap_notes;
    size_t seen; /* bytes of attribute values and text looked at */
};

static void state_init(struct state* s)
{
    memset(s, 0, sizeof *s);
    s->cap = 64;
    s->text = malloc(s->cap);
}

static size_t state_free(struct state* s, int ok)
{
    const size_t count = ok ? s->count : 0;
    for (size_t i = 0; i < s->count; ++i)
        free(s->notes[i].lyric);
    free(s->notes);
    free(s->text);
    free(s->current.lyric);
    return count;
}

static void on_attribute(struct state* s, size_t length) { s->seen += length; }

static void on_element(struct state* s, const char* local)
{
    ++s->depth;
    if (!strcmp(local, "note")) {
        s->note_depth = s->depth;
        free(s->current.lyric);
        memset(&s->current, 0, sizeof s->current);
    } else if (s->note_depth && s->depth == s->note_depth + 1) {
        s->value = !strcmp(local, "t") ? 1 : !strcmp(local, "dur") ? 2 : !strcmp(local, "n") ? 3 : !strcmp(local, "y") ? 4 : 0;
        s->len = 0;
    }
}

static void on_end(struct state* s)
{
    if (s->value && s->depth == s->note_depth + 1) {
        s->text[s->len] = 0;
        if (s->value == 4) {
            free(s->current.lyric);
            s->current.lyric = strdup(s->text);
        } else {
            const long v = strtol(s->text, NULL, 10);
            if (s->value == 1)
                s->current.t = v;
            else if (s->value == 2)
                s->current.dur = v;
            else
                s->current.n = v;
        }
        s->value = 0;
    } else if (s->note_depth && s->depth == s->note_depth) {
        if (s->count == s->cap_notes) {
            s->cap_notes = s->cap_notes ? 2 * s->cap_notes : 256;
            s->notes = realloc(s->notes, s->cap_notes * sizeof *s->notes);
        }
        s->notes[s->count++] = s->current;
        s->current.lyric = NULL;
        s->note_depth = 0;
    }
    --s->depth;
}

static void on_text(struct state* s, const char* text, size_t length)
{
    s->seen += length;
    if (!s->value)
        return;
    if (s->len + length + 1 > s->cap) {
        s->cap = 2 * (s->len + length + 1);
        s->text = realloc(s->text, s->cap);
    }
    memcpy(s->text + s->len, text, length);
    s->len += length;
}

/* The whole file, read as ours reads it: at once. */
static char* read_file(const char* path, size_t* size)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return NULL;
    fseek(f, 0, SEEK_END);
    const long length = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* bytes = malloc(length > 0 ? (size_t)length : 1);
    *size = fread(bytes, 1, length > 0 ? (size_t)length : 0, f);
    fclose(f);
    return bytes;
}

size_t load_once(const char* path);

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int by_value(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static double median_ms(const char* path, int runs, int fresh)
{
    double* times = malloc(sizeof(double) * (size_t)runs);
    for (int i = 0; i < runs; ++i) {
        if (fresh)
            malloc_trim(0);
        const double start = now_ms();
        if (!load_once(path)) {
            fprintf(stderr, "%s: not read\n", path);
            exit(1);
        }
        times[i] = now_ms() - start;
    }
    qsort(times, (size_t)runs, sizeof(double), by_value);
    const double median = times[runs / 2];
    free(times);
    return median;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const int runs = atoi(argv[2]);
    if (runs <= 0) {
        printf("%zu notes\n", load_once(argv[1]));
        return 0;
    }
    load_once(argv[1]);
    printf("%s\t%f\n", PEER_LABEL, median_ms(argv[1], runs, 1));
    printf("%s warm\t%f\n", PEER_LABEL, median_ms(argv[1], runs, 0));
    return 0;
}
C
    cat >"$dir/peer_expat.c" <<'C'
#define PEER_LABEL "expat (C, notes)"
#include <expat.h>
#include "peer.h"

/* Names come as namespace, '\1', local name. */
static const char* local_name(const char* name)
{
    const char* sep = strrchr(name, '\1');
    return sep ? sep + 1 : name;
}

static void XMLCALL start(void* data, const char* name, const char** atts)
{
    for (int i = 0; atts[i]; i += 2)
        on_attribute(data, strlen(atts[i + 1]));
    on_element(data, local_name(name));
}

static void XMLCALL end(void* data, const char* name)
{
    (void)name;
    on_end(data);
}

static void XMLCALL text(void* data, const char* chars, int length) { on_text(data, chars, (size_t)length); }

__attribute__((noinline)) size_t load_once(const char* path)
{
    size_t size = 0;
    char* bytes = read_file(path, &size);
    if (!bytes)
        return 0;
    struct state s;
    state_init(&s);
    XML_Parser parser = XML_ParserCreateNS(NULL, '\1');
    XML_SetUserData(parser, &s);
    XML_SetElementHandler(parser, start, end);
    XML_SetCharacterDataHandler(parser, text);
    const int ok = XML_Parse(parser, bytes, (int)size, 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    free(bytes);
    return state_free(&s, ok);
}
C
    cat >"$dir/peer_libxml2.c" <<'C'
#define PEER_LABEL "libxml2 (C, SAX2, notes)"
#include <libxml/parser.h>
#include "peer.h"

static void start(void* data, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int namespaces_count,
                  const xmlChar** namespaces, int count, int defaulted, const xmlChar** attributes)
{
    (void)prefix, (void)uri, (void)namespaces_count, (void)namespaces, (void)defaulted;
    /* Five pointers an attribute: name, prefix, namespace, value, its end. */
    for (int i = 0; i < count; ++i)
        on_attribute(data, (size_t)(attributes[5 * i + 4] - attributes[5 * i + 3]));
    on_element(data, (const char*)local);
}

static void end(void* data, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri)
{
    (void)local, (void)prefix, (void)uri;
    on_end(data);
}

static void text(void* data, const xmlChar* chars, int length) { on_text(data, (const char*)chars, (size_t)length); }

__attribute__((noinline)) size_t load_once(const char* path)
{
    size_t size = 0;
    char* bytes = read_file(path, &size);
    if (!bytes)
        return 0;
    struct state s;
    state_init(&s);
    xmlSAXHandler handler;
    memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = start;
    handler.endElementNs = end;
    handler.characters = text;
    handler.cdataBlock = text;
    const int ok = xmlSAXUserParseMemory(&handler, &s, bytes, (int)size) == 0;
    free(bytes);
    return state_free(&s, ok);
}
C
    local peer
    for peer in expat libxml2; do
        local flags
        flags=$(pkg-config --cflags --libs "$([[ $peer == expat ]] && echo expat || echo libxml-2.0)")
        # shellcheck disable=SC2086
        gcc -O2 -o "$dir/peer_$peer" "$dir/peer_$peer.c" $flags
    done

    local results="$dir/rounds.tsv" load_before load_after
    load_before=$(load_now)
    interleaved_rounds "$rounds" "$results" vsqx_program ours expat libxml2
    load_after=$(load_now)

    # Instructions of one load each, where valgrind can count them.
    local counts="$dir/instructions.tsv"
    : >"$counts"
    if command -v valgrind >/dev/null; then
        local out="$dir/callgrind.out"
        count_instructions() {
            local label=$1 function=$2
            shift 2
            valgrind --tool=callgrind --toggle-collect="$function" --callgrind-out-file="$out" "$@" 2>&1 >/dev/null |
                sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | awk -v l="$label" '{ print l "\t" $1 }' >>"$counts"
        }
        QM_VSQX_ONCE="$song" QT_QPA_PLATFORM=offscreen count_instructions 'Quillmar (C++, song)' '*LoadOnce*' "$bench"
        count_instructions 'expat (C, notes)' load_once "$dir/peer_expat" "$song" 0
        count_instructions 'libxml2 (C, SAX2, notes)' load_once "$dir/peer_libxml2" "$song" 0
    else
        echo "vsqx: valgrind is missing: no instruction counts" >&2
    fi

    /usr/bin/python3 - "$results" "$counts" "$rounds" "$song" "$load_before" "$load_after" <<'PY'
import os, statistics, sys
results, counts, rounds, song, before, after = sys.argv[1:]
figures = {}
for line in open(results):
    name, ms = line.rstrip("\n").split("\t")
    figures.setdefault(name, []).append(float(ms))
medians = {n: statistics.median(v) for n, v in figures.items()}
instructions = {}
for line in open(counts):
    name, count = line.rstrip("\n").split("\t")
    instructions[name] = int(count)
ours = "Quillmar (C++, song)"
peers = ["expat (C, notes)", "libxml2 (C, SAX2, notes)"]
print("VSQX: %s, %.2f MB (median of %s interleaved rounds, ms; load %s -> %s)"
      % (song, os.path.getsize(song) / 1e6, rounds, before, after))
cold = "Quillmar (C++, song, first after give-back)"
print("%-44s %10s %10s %14s %9s %9s %9s" % ("reader", "fresh", "warm", "instructions", "fresh x", "warm x", "instr x"))
for name in [ours, cold] + peers:
    fresh, warm = medians.get(name, float("nan")), medians.get(name + " warm", float("nan"))
    count = instructions.get(name)
    print("%-44s %10.2f %10s %14s %9.2f %9s %9s" % (
        name, fresh, "%.2f" % warm if warm == warm else "-", "{:,}".format(count) if count else "-",
        fresh / medians[ours], "%.2f" % (warm / medians[ours + " warm"]) if warm == warm else "-",
        "%.2f" % (count / instructions[ours]) if count and ours in instructions else "-"))
print("x: the figure over ours (above 1: ours is faster or needs fewer instructions); fresh: the memory")
print("given back to the system before each load (ours keeps its reader's working memory, but for the")
print("row after give-back); warm: kept")
PY
}

vsqx_peers
