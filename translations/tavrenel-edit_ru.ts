<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>tavrenel::Error</name>
    <message>
        <source>Cannot open file %1</source>
        <translation>Не удаётся открыть файл %1</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Не удаётся создать файл %1</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Ошибка записи в поток</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Ошибка чтения из потока</translation>
    </message>
    <message>
        <source>Unknown picture file extension (.%1)</source>
        <translation>Неизвестное расширение файла картинки (.%1)</translation>
    </message>
    <message>
        <source>Bitmap image is not valid</source>
        <translation>Неверный формат точечного рисунка</translation>
    </message>
    <message>
        <source>JPEG error #%1</source>
        <translation>Ошибка JPEG #%1</translation>
    </message>
    <message>
        <source>Resource %1 not found</source>
        <translation>Ресурс %1 не найден</translation>
    </message>
</context>
<context>
    <name>tavrenel::app::FolderDialog</name>
    <message>
        <source>Choose Folder</source>
        <translation>Выбор папки</translation>
    </message>
</context>
<context>
    <name>tavrenel::app::OpenPictureDialog</name>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
</context>
<context>
    <name>tavrenel::app::PicturePreviewPane</name>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Picture:</source>
        <translation>Картинка:</translation>
    </message>
    <message>
        <source>(None)</source>
        <translation>(нет)</translation>
    </message>
</context>
<context>
    <name>tavrenel::app::SaveCommand</name>
    <message>
        <source>Will choose a folder where to save files:
<byte value="xd"/>backgrnd%1.ani, title%1.ani and soft%1.ani</source>
        <translation>Выберите папку для сохранения файлов:
<byte value="xd"/>backgrnd%1.ani, title%1.ani и soft%1.ani</translation>
    </message>
    <message>
        <source>Files backgrnd%1.ani, title%1.ani and soft%1.ani were saved in a folder:
<byte value="xd"/>%2</source>
        <translation>Файлы backgrnd%1.ani, title%1.ani и soft%1.ani сохранены в папке:
<byte value="xd"/>%2</translation>
    </message>
</context>
<context>
    <name>tavrenel::app::TForm1</name>
    <message>
        <source>All (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp</source>
        <translation>Все (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|Файл JPEG (*.jpg)|*.jpg|Файл JPEG (*.jpeg)|*.jpeg|Точечные рисунки (*.bmp)|*.bmp</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Save (backgrnd, soft, title)</source>
        <translation>Сохранить (backgrnd, soft, title)</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Editing</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>Skin</source>
        <translation>Скин</translation>
    </message>
    <message>
        <source>Pattern %1</source>
        <translation>Схема %1</translation>
    </message>
    <message>
        <source>Background images</source>
        <translation>Фоновые картинки</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Information_ru</source>
        <translation>Информация (рус.)</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>by Quorvane</source>
        <translation>автор: Quorvane</translation>
    </message>
    <message>
        <source> Skin </source>
        <translation> Скин </translation>
    </message>
    <message>
        <source> Brightness </source>
        <translation> Яркость </translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Заголовок</translation>
    </message>
    <message>
        <source>Backgrnd</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>Soft</source>
        <translation>Софт-клавиши</translation>
    </message>
    <message>
        <source> Background images </source>
        <translation> Фоновые картинки </translation>
    </message>
</context>
<context>
    <name>tavrenel::app::TForm3</name>
    <message>
        <source>The main tester of the program:</source>
        <extracomment>The layout gives this label 147 pixels in the dialog&apos;s 8-point font.</extracomment>
        <translation>Главный тестер:</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Makes the title, background and soft-key pictures of a menu skin for a handset with a 128&#xa0;x&#xa0;128 colour screen.
Free, and as it is, without any warranty: keep a copy of the handset&apos;s own skin before you replace it.</source>
        <extracomment>Shown without scroll bars in 244 x 113 pixels: keep it as short.</extracomment>
        <translation>Делает картинки заголовка, фона и софт-клавиш для скина меню телефона с цветным экраном 128&#xa0;x&#xa0;128.
Бесплатно и как есть, без гарантий: сохраните родной скин телефона, прежде чем заменить его.</translation>
    </message>
    <message>
        <source>Many thanks:</source>
        <extracomment>64 pixels wide, before the fan club&apos;s link.</extracomment>
        <translation>Спасибо:</translation>
    </message>
    <message>
        <source>The handset skin fan club</source>
        <translation>Клуб любителей скинов для телефонов</translation>
    </message>
    <message>
        <source>Translator (Rus-Eng):</source>
        <extracomment>100 pixels wide, before the translator&apos;s nickname.</extracomment>
        <translation>Перевод (рус-англ):</translation>
    </message>
    <message>
        <source>My site in an Internet</source>
        <translation>Мой сайт в Интернете</translation>
    </message>
    <message>
        <source>My mail, but there to write a current when there will be questions ;)</source>
        <translation>Моя почта: пишите, если будут вопросы ;)</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>The main tester of the program</source>
        <translation>Главный тестер программы</translation>
    </message>
    <message>
        <source>Translator (Rus-Eng)</source>
        <translation>Переводчик (рус-англ)</translation>
    </message>
    <message>
        <source>version %1</source>
        <translation>версия %1</translation>
    </message>
</context>
</TS>
