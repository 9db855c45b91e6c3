#!/usr/bin/python3
"""The project's own Japanese texts against the words it keeps to.

    check_words.py ROOT

ROOT is the source tree. Every text a user reads is taken from it: string
literals of the C++ and JavaScript sources (comments are not read), the
strings of the Qt designer forms, the Japanese entries of the desktop files,
the text and the labels of the HTML pages, and the lines of the documents,
scripts and sample files. Tests, tools' own build trees, hidden folders and
pictures are not read. A file that is not UTF-8 is read as code page 932, as
the sample classroom's pages are.

Each text is checked by the rules of RULES and, for the sample classroom's
pages, by the furigana list:
- a term the words avoid, with the term to use;
- full-width Latin letters and digits;
- in a Japanese sentence, half-width brackets and half-width commas and full
  stops, and half-width Latin letters or digits with no space between them
  and Japanese;
- on a pupil's page, a word of furigana.txt outside its <ruby>, or in a ruby
  with another reading.

The texts of kept.txt are the system's fixed texts (captions, titles the
phones write into their records, the phone's fixed fragments); they are taken
out of a text before it is checked. Each offence is one line,
"FILE:LINE: rule: text"; the exit status is 1 when there is one, 0 with a
one-line summary otherwise.
"""

import argparse
import html
import os
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent

JAPANESE = '\u3041-\u3096\u309d\u309e\u30a1-\u30fa\u30fc-\u30fe\u3005\u4e00-\u9fff'
JAPANESE_LETTER = re.compile(f'[{JAPANESE}]')
LATIN = re.compile(r'[A-Za-z0-9]')
# Where a kept text stood: neither Japanese nor Latin, so that what was
# beside it is not read as touching.
GAP = '\0'

# (rule, pattern, whose texts it applies to, what to write instead). The
# pupils' pages of the sample classroom are 'pages'; every other text is
# the project's own: 'ours'.
AVOIDED_TERMS = [
    ('先生の机', r'先生の机|この机', 'all', '先生用画面'),
    # A fortune's 「自分の部屋」 is a room at home, not the classroom.
    ('部屋', r'部屋', 'ours', '教室'),
    ('レッスン', r'レッスン', 'all', '授業'),
    ('教員', r'教員', 'all', '先生'),
    # A page for junior-high pupils says 生徒; the project's own texts do not.
    ('生徒', r'(?<!児童)生徒', 'ours', '児童生徒'),
    ('コンピューター名', r'コンピューター名', 'all', 'PC 名'),
    ('受信箱', r'受信箱', 'all', '「メール受信 Box」、メールボックス'),
    ('開封', r'開封', 'all', '開いた'),
    ('閲覧', r'閲覧', 'all', '開いた'),
    ('転送', r'転送', 'all', '回した'),
    ('教材ページ', r'教材ページ', 'all', 'シナリオのページ'),
    # Not the ログ of プログラム, ダイアログ, カタログ, ブログ, ログイン.
    ('ログ', r'(?<![プアタブ])ログ(?!イン|アウト)', 'all', '記録、アクセス記録'),
    ('振り返り', r'振り返り|ふり返り', 'all', 'ふりかえり'),
    ('この電話', r'この電話|電話（パソコン）', 'all', 'このケータイ'),
    # The desktop phone shows the pages too, and it is clicked.
    ('タップ', r'タップ', 'pages', 'えらぶ'),
    ('知らない', r'知らない(?:オプション|コマンド|キー)', 'all', '不明な…'),
    ('要求', r'要求', 'all', 'リクエスト'),
    ('合図', r'合図', 'all', 'シグナル'),
    ('失敗が状態', r'は(?:始めて|送って)いません', 'all',
     '「…できませんでした（…は何も変わっていません）」'),
]

FULL_WIDTH_LATIN = re.compile('[\uff10-\uff19\uff21-\uff3a\uff41-\uff5a]+')
TOUCHING = re.compile(f'[{JAPANESE}][A-Za-z0-9]|[A-Za-z0-9][{JAPANESE}]')
HALF_WIDTH_PUNCTUATION = re.compile(
    f'[{JAPANESE}][,.](?![A-Za-z]{{2,4}}\\b)|,\\s*[{JAPANESE}]')


def read_list(name):
    """The lines of a list beside this script, without comments and blanks."""
    lines = (HERE / name).read_text(encoding='utf-8').splitlines()
    return [line for line in lines if line.strip() and not line.startswith('#')]


def kept_texts():
    # Longest first, so that a text that holds a shorter one goes whole.
    return sorted(read_list('kept.txt'), key=len, reverse=True)


def furigana_words():
    words = []
    for line in read_list('furigana.txt'):
        base, reading = line.split()
        words.append((base, reading))
    return words


def is_japanese_sentence(text):
    """Whether text is written in Japanese rather than in English that
    quotes a Japanese word: an English text has three English words or more
    and more of them than half its Japanese letters. Names such as
    TavoroLAN or PC do not make a text English."""
    japanese = len(JAPANESE_LETTER.findall(text))
    english = len(re.findall(r'\b[A-Za-z]*[a-z][A-Za-z]*\b', text))
    return japanese > 0 and not (english >= 3 and english * 2 > japanese)


def bracket_offences(text):
    """The half-width brackets of a Japanese sentence: a pair whose content
    or whose outside neighbour is Japanese, or a lone one touching it."""
    offences = []
    opened = []
    for i, c in enumerate(text):
        if c == '(':
            opened.append(i)
        elif c == ')':
            if not opened:
                if i > 0 and JAPANESE_LETTER.match(text[i - 1]):
                    offences.append(text[max(0, i - 8):i + 1])
                continue
            start = opened.pop()
            if re.fullmatch(r'&\w', text[start + 1:i]):
                continue  # a menu's access key, "ファイル(&F)", as menus write it
            before = text[:start].rstrip()
            after = text[i + 1:].lstrip()
            if (JAPANESE_LETTER.search(text[start + 1:i])
                    or (before and JAPANESE_LETTER.match(before[-1]))
                    or (after and JAPANESE_LETTER.match(after[0]))):
                offences.append(text[start:i + 1])
    for start in opened:
        if start + 1 < len(text) and JAPANESE_LETTER.match(text[start + 1]):
            offences.append(text[start:start + 9])
    return offences


def quoted_spans(text):
    """The 「…」 quotes of an English text, each a Japanese text of its own."""
    return re.findall(r'「([^「」]*)」', text)


def text_offences(text, audience, kept, english_document=False):
    """The offences of one text as (rule, excerpt) pairs. In an English
    document only its 「…」 quotes are Japanese sentences."""
    for fixed in kept:
        text = text.replace(fixed, GAP)
    offences = []
    for rule, pattern, only_for, instead in AVOIDED_TERMS:
        if only_for not in ('all', audience):
            continue
        for found in re.finditer(pattern, text):
            offences.append((f'{rule} → {instead}', found.group(0)))
    for found in FULL_WIDTH_LATIN.finditer(text):
        offences.append(('全角の英数字 → 半角', found.group(0)))
    japanese = is_japanese_sentence(text) and not english_document
    sentences = [text] if japanese else quoted_spans(text)
    for sentence in sentences:
        for excerpt in bracket_offences(sentence):
            offences.append(('日本語の文中の半角かっこ → （）', excerpt))
        for found in HALF_WIDTH_PUNCTUATION.finditer(sentence):
            offences.append(('日本語の文中の半角の「,」「.」 → 「、」「。」', found.group(0)))
        for found in TOUCHING.finditer(sentence):
            around = sentence[max(0, found.start() - 4):found.end() + 4]
            offences.append(('半角英数字と日本語の間に空白', around))
    return offences


# Texts of each kind of file, as (line, text) pairs.

def line_of(source, offset):
    return source.count('\n', 0, offset) + 1


def unescape_c(body):
    return re.sub(r'\\(.)', lambda m: {'n': '\n', 't': '\t'}.get(m.group(1), m.group(1)), body)


def code_literals(source, javascript):
    """The string literals of C++ or JavaScript source, comments skipped.
    Adjacent C++ literals are one text, as the compiler joins them; a
    JavaScript template's ${…} stands as a Latin word."""
    texts = []
    i = 0
    n = len(source)
    last_end = None
    while i < n:
        c = source[i]
        if source.startswith('//', i):
            i = source.find('\n', i)
            i = n if i < 0 else i
            continue
        if source.startswith('/*', i):
            end = source.find('*/', i + 2)
            i = n if end < 0 else end + 2
            continue
        raw = not javascript and re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', source[i:i + 24])
        if raw and (i == 0 or not re.match(r'\w', source[i - 1])):
            close = ')' + raw.group(1) + '"'
            start = i + raw.end()
            end = source.find(close, start)
            end = n if end < 0 else end
            texts.append([line_of(source, i), source[start:end]])
            i = end + len(close)
            last_end = None
            continue
        if c == "'" and not javascript:
            match = re.match(r"'(?:[^'\\\n]|\\.)*'", source[i:])
            i += match.end() if match else 1
            continue
        if c in ('"', "'", '`'):
            pattern = {'"': r'"((?:[^"\\\n]|\\.)*)"', "'": r"'((?:[^'\\\n]|\\.)*)'",
                       '`': r'`((?:[^`\\]|\\.)*)`'}[c]
            match = re.compile(pattern, re.S).match(source, i)
            if not match:
                i += 1
                continue
            body = unescape_c(match.group(1))
            if c == '`':
                body = re.sub(r'\$\{[^}]*\}', 'X', body)
            if (not javascript and last_end is not None
                    and source[last_end:i].strip() == '' and texts):
                texts[-1][1] += body
            else:
                texts.append([line_of(source, i), body])
            i = match.end()
            last_end = i
            while last_end < n and source[last_end] in 'u8_s':
                last_end += 1
            continue
        if not c.isspace() and last_end is not None and i >= last_end:
            last_end = None
        i += 1
    return [(line, text) for line, text in texts]


def html_texts(source):
    """The text between tags and the labels read out (title, alt,
    aria-label, placeholder, value) of an HTML page or fragment, by line.
    A tag stands as a gap; scripts, styles and comments are not read."""
    texts = []
    for match in re.finditer(r'\b(?:title|alt|aria-label|placeholder|value)="([^"]*)"', source):
        texts.append((line_of(source, match.start()), html.unescape(match.group(1))))
    hidden = re.compile(r'<script\b.*?</script>|<style\b.*?</style>|<!--.*?-->', re.S | re.I)
    shown = hidden.sub(lambda m: '\n' * m.group(0).count('\n'), source)
    shown = re.sub(r'<[^>]*>', lambda m: GAP + '\n' * m.group(0).count('\n'), shown)
    for number, line in enumerate(shown.split('\n'), 1):
        if JAPANESE_LETTER.search(line):
            texts.append((number, html.unescape(line).strip()))
    return texts


def designer_strings(source):
    return [(line_of(source, m.start()), html.unescape(m.group(1)))
            for m in re.finditer(r'<string[^>]*>(.*?)</string>', source, re.S)]


def desktop_entries(source):
    return [(number, line.split('=', 1)[1])
            for number, line in enumerate(source.split('\n'), 1)
            if re.match(r'\w+\[ja\]=', line)]


def lines(source):
    return [(number, line) for number, line in enumerate(source.split('\n'), 1)]


def shell_texts(source):
    return [(number, line) for number, line in lines(source) if not line.lstrip().startswith('#')]


READERS = {
    '.cpp': lambda s: code_literals(s, javascript=False),
    '.h': lambda s: code_literals(s, javascript=False),
    '.js': lambda s: code_literals(s, javascript=True),
    '.html': html_texts,
    '.ui': designer_strings,
    '.desktop': desktop_entries,
    '.md': lines,
    '.txt': lines,
    '.sh': shell_texts,
}

SKIPPED_FOLDERS = {'tests', 'images', 'art'}


def reader_for(path):
    if path.suffix in READERS:
        return READERS[path.suffix]
    if path.suffix == '' and path.read_bytes()[:2] == b'#!':
        return shell_texts
    return None


def read_text(path):
    data = path.read_bytes()
    try:
        return data.decode('utf-8')
    except UnicodeDecodeError:
        return data.decode('cp932')


def checked_files(root):
    for directory, subfolders, names in os.walk(root):
        folder = pathlib.Path(directory)
        subfolders[:] = sorted(
            s for s in subfolders
            if not s.startswith(('.', 'build')) and s not in SKIPPED_FOLDERS
            and not (folder / s / 'CMakeCache.txt').exists())
        for name in sorted(names):
            path = folder / name
            if reader_for(path):
                yield path


def audience_of(relative):
    """Whose texts a file holds: the sample classroom's pages for pupils
    (shown on the desktop phone too), or the project's own."""
    return 'pages' if relative.parts[:2] == ('classroom', 'data') else 'ours'


def furigana_offences(source, words):
    """A listed word on a pupil's page outside a <ruby>, or inside one with
    another reading, as (line, rule, excerpt); the page's head, scripts and
    labels cannot hold ruby and are not read."""
    offences = []
    ruby = re.compile(r'<ruby>(.*?)<rt>(.*?)</rt>\s*</ruby>', re.S)
    for match in ruby.finditer(source):
        base, reading = match.group(1), match.group(2)
        for word, expected in words:
            if base == word and reading != expected:
                offences.append((line_of(source, match.start()),
                                 f'ふりがな「{word}（{expected}）」', f'{base}（{reading}）'))
    outside = ruby.sub(lambda m: GAP + '\n' * m.group(0).count('\n'), source)
    outside = re.sub(r'<head\b.*?</head>|<script\b.*?</script>|<!--.*?-->|<[^>]*>',
                     lambda m: GAP + '\n' * m.group(0).count('\n'), outside, flags=re.S | re.I)
    for word, expected in words:
        for match in re.finditer(re.escape(word), outside):
            offences.append((line_of(outside, match.start()),
                             f'ふりがな「{word}（{expected}）」', word))
    return offences


def offences_in(root, kept, words):
    found = []
    for path in checked_files(root):
        relative = path.relative_to(root)
        source = read_text(path)
        audience = audience_of(relative)
        english = path.suffix == '.md' and not is_japanese_sentence(source)
        for line, text in reader_for(path)(source):
            for rule, excerpt in text_offences(text, audience, kept, english):
                found.append(f'{relative.as_posix()}:{line}: {rule}: {excerpt.replace(GAP, "")}')
        if audience == 'pages' and path.suffix == '.html':
            for line, rule, excerpt in furigana_offences(source, words):
                found.append(f'{relative.as_posix()}:{line}: {rule}: {excerpt}')
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('root', nargs='?', default=HERE.parent.parent)
    parser.add_argument('--root', dest='root_option')
    arguments = parser.parse_args()
    root = pathlib.Path(arguments.root_option or arguments.root).resolve()
    found = offences_in(root, kept_texts(), furigana_words())
    for offence in found:
        print(offence)
    if found:
        print(f'{len(found)} texts break the words', file=sys.stderr)
        return 1
    print('every text keeps to the words')
    return 0


if __name__ == '__main__':
    sys.exit(main())
