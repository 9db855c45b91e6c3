#!/usr/bin/python3
"""check_words.py on texts and small trees of its own: each rule is seen to
fail a text that breaks it and to pass the texts it must leave alone."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_words  # noqa: E402

KEPT = check_words.kept_texts()
WORDS = [('詐欺', 'さぎ'), ('盗', 'ぬす')]


def rules_of(text, audience='ours'):
    return [rule.split(' ')[0] for rule, _ in check_words.text_offences(text, audience, KEPT)]


class Texts(unittest.TestCase):
    # (text, who reads it, the rules it breaks)
    CASES = [
        ('TavoroLAN 先生の机', 'ours', ['先生の机']),
        ('この机から起動しました', 'ours', ['先生の机']),
        ('TavoroLAN 先生用画面', 'ours', []),
        ('部屋のフォルダーがありません', 'ours', ['部屋']),
        ('他のプログラムが使用中です', 'ours', []),
        ('ログインしてください', 'ours', []),
        ('ダイアログの「選ぶ…」を押します', 'ours', []),
        ('アクセスログを保存します', 'ours', ['ログ']),
        ('開封 3', 'ours', ['開封']),
        ('メールを転送した', 'ours', ['転送']),
        ('授業の振り返り', 'ours', ['振り返り']),
        ('生徒の端末から', 'ours', ['生徒']),
        ('児童生徒の端末から', 'ours', []),
        ('生徒会のお知らせ', 'pages', []),
        ('見たいところをタップしてね', 'pages', ['タップ']),
        ('画面をタップします', 'ours', []),
        ('知らないオプションです', 'ours', ['知らない']),
        ('要求の見出しが長すぎます', 'ours', ['要求']),
        ('新しい授業は始めていません。', 'ours', ['失敗が状態']),
        ('まだシナリオを送っていません。', 'ours', []),
        ('カメラでＱＲコードを読み取る', 'ours', ['全角の英数字']),
        ('中学校理科１年', 'ours', []),
        ('携帯電話指導用ソフトTavoroLAN', 'ours', []),
        ('TavoroLANの画面', 'ours', ['半角英数字と日本語の間に空白']),
        ('PC名', 'ours', ['半角英数字と日本語の間に空白']),
        ('PC 名', 'ours', []),
        ('%1秒後', 'ours', ['半角英数字と日本語の間に空白']),
        ('%1 秒後', 'ours', []),
        ('席 (PC01) を開く', 'ours', ['日本語の文中の半角かっこ']),
        ('席（PC01）を開く', 'ours', []),
        ('サーバーにつながりません (X)。', 'ours', ['日本語の文中の半角かっこ']),
        ('ファイル(&F)', 'ours', []),
        ('took the mail in (受信), showed it', 'ours', []),
        ('the line 「席 (PC01) を開く」 is shown', 'ours', ['日本語の文中の半角かっこ']),
        ('受信, 開いた', 'ours', ['日本語の文中の半角の「,」「.」']),
        ('送りました.', 'ours', ['日本語の文中の半角の「,」「.」']),
        ('席カード.pdf を保存しました', 'ours', []),
        ('利用料金 (3回)', 'ours', []),
        ('メール閲覧', 'ours', []),
    ]

    def test_rules(self):
        for text, audience, expected in self.CASES:
            with self.subTest(text=text):
                self.assertEqual(rules_of(text, audience), expected)


class Documents(unittest.TestCase):
    def test_english_document_reads_only_its_quotes_as_japanese(self):
        line = 'the error box ("ファイル を読み込めません") and 「席 (PC01) を開く」'
        in_english = check_words.text_offences(line, 'ours', KEPT, english_document=True)
        self.assertEqual([excerpt for _, excerpt in in_english], ['(PC01)'])
        in_japanese = check_words.text_offences(line, 'ours', KEPT, english_document=False)
        self.assertEqual(len(in_japanese), 2)


class Readers(unittest.TestCase):
    def test_cpp_literals_joined_and_comments_skipped(self):
        source = ('// 部屋 in a comment\n'
                  'const auto a = u"教室の"\n'
                  '               "フォルダー"_s; /* 部屋 */\n'
                  "const auto b = QChar(u'、'); auto c = u\"%1 台\"_s;\n"
                  'auto d = uR"(生の"文字列")";\n')
        self.assertEqual(check_words.code_literals(source, javascript=False),
                         [(2, '教室のフォルダー'), (4, '%1 台'), (5, '生の"文字列"')])

    def test_javascript_strings_and_templates(self):
        source = ("const a = 'メール'; // 部屋\n"
                  'const b = `読み込めません (${response.status})`;\n')
        self.assertEqual(check_words.code_literals(source, javascript=True),
                         [(1, 'メール'), (2, '読み込めません (X)')])

    def test_html_text_labels_and_hidden_parts(self):
        source = ('<p>問<b>1</b>日本</p>\n'
                  '<button aria-label="部屋">x</button>\n'
                  '<script>const x = "部屋";</script><!-- 部屋 -->\n')
        texts = check_words.html_texts(source)
        self.assertIn((2, '部屋'), texts)
        self.assertIn((1, '\0問\0' + '1\0日本\0'), texts)
        self.assertFalse(any('部屋' in text for line, text in texts if line == 3))


class Furigana(unittest.TestCase):
    def offences(self, source):
        return [(line, excerpt) for line, _, excerpt in check_words.furigana_offences(source, WORDS)]

    def test_ruby(self):
        page = ('<html><head><title>詐欺</title></head><body>\n'
                '<p><ruby>詐欺<rt>さぎ</rt></ruby>に<ruby>盗<rt>ぬす</rt></ruby>まれる</p>\n'
                '<p>詐欺です</p>\n'
                '<p><ruby>詐欺<rt>さき</rt></ruby></p>\n'
                '</body></html>\n')
        self.assertEqual(self.offences(page), [(4, '詐欺（さき）'), (3, '詐欺')])


class Trees(unittest.TestCase):
    def check(self, files):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            for name, data in files.items():
                path = root / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_bytes(data)
            return subprocess.run([sys.executable, '-B', check_words.__file__, str(root)],
                                  capture_output=True, text=True)

    def test_offences_fail_the_tree(self):
        result = self.check({
            'desk/Window.cpp': 'auto t = u"先生の机"_s;\n'.encode(),
            'classroom/data/risk/page.html': '<p>見たいところをタップしてね</p>\n'.encode('cp932'),
            'tests/desk/tst.cpp': 'auto t = u"先生の机"_s;\n'.encode(),
            'build-x/CMakeCache.txt': b'',
            'build-x/gen.cpp': 'auto t = u"先生の机"_s;\n'.encode(),
            'packaging/tavorolan-teacher.desktop': 'Name[ja]=TavoroLAN 先生の机\nName=部屋\n'.encode(),
        })
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines(), [
            'classroom/data/risk/page.html:1: タップ → えらぶ: タップ',
            'desk/Window.cpp:1: 先生の机 → 先生用画面: 先生の机',
            'packaging/tavorolan-teacher.desktop:1: 先生の机 → 先生用画面: 先生の机',
        ])

    def test_a_clean_tree_passes(self):
        result = self.check({'desk/Window.cpp': 'auto t = u"TavoroLAN 先生用画面"_s;\n'.encode()})
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == '__main__':
    unittest.main()
