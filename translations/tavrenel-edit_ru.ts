<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Диск</translation>
    </message>
</context>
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
    <message>
        <source>PNG image is not valid</source>
        <translation>Неверный формат картинки PNG</translation>
    </message>
    <message>
        <source>GIF image is not valid</source>
        <translation>Неверный формат картинки GIF</translation>
    </message>
    <message>
        <source>WebP image is not valid</source>
        <translation>Неверный формат картинки WebP</translation>
    </message>
    <message>
        <source>TIFF image is not valid</source>
        <translation>Неверный формат картинки TIFF</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Недостаточно памяти</translation>
    </message>
    <message>
        <source>Unexpected error: %1</source>
        <translation>Непредвиденная ошибка: %1</translation>
    </message>
    <message>
        <source>Unexpected error</source>
        <translation>Непредвиденная ошибка</translation>
    </message>
    <message>
        <source>Strip file %1 is not %2 bytes long</source>
        <translation>Размер файла полосы %1 - не %2 байт</translation>
    </message>
    <message>
        <source>Project file %1 is more than %2 bytes long</source>
        <translation>Файл проекта %1 длиннее %2 байт</translation>
    </message>
    <message>
        <source>Project file %1 is not valid JSON (at byte %2)</source>
        <translation>Файл проекта %1 - не правильный JSON (в байте %2)</translation>
    </message>
    <message>
        <source>Project file %1 does not hold a JSON object</source>
        <translation>Файл проекта %1 не содержит объекта JSON</translation>
    </message>
    <message>
        <source>Project file %1: &quot;%2&quot; is missing</source>
        <translation>Файл проекта %1: нет ключа &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Project file %1: &quot;%2&quot; must be one of %3</source>
        <translation>Файл проекта %1: &quot;%2&quot; должно быть одним из: %3</translation>
    </message>
    <message>
        <source>Project file %1: &quot;%2&quot; must be two numbers [x, y]</source>
        <translation>Файл проекта %1: &quot;%2&quot; должно быть парой чисел [x, y]</translation>
    </message>
    <message>
        <source>Project file %1: &quot;%2&quot; must be an object</source>
        <translation>Файл проекта %1: &quot;%2&quot; должно быть объектом</translation>
    </message>
    <message>
        <source>Project file %1: &quot;%2&quot; must be a file name</source>
        <translation>Файл проекта %1: &quot;%2&quot; должно быть именем файла</translation>
    </message>
    <message>
        <source>Project file %1: &quot;%2&quot; is %3, newer than this program reads</source>
        <translation>Файл проекта %1: &quot;%2&quot; равно %3 - эта версия новее, чем читает программа</translation>
    </message>
    <message>
        <source>Project file %1: &quot;placement&quot; does not suit the picture: %2</source>
        <translation>Файл проекта %1: &quot;placement&quot; не подходит к картинке: %2</translation>
    </message>
    <message>
        <source>Project file %1: &quot;%2&quot; must be a whole number from %3 to %4</source>
        <translation>Файл проекта %1: &quot;%2&quot; должно быть целым числом от %3 до %4</translation>
    </message>
    <message>
        <source>Project file %1: &quot;%2&quot; must be a number from %3 to %4</source>
        <translation>Файл проекта %1: &quot;%2&quot; должно быть числом от %3 до %4</translation>
    </message>
    <message>
        <source>HEIF image is not valid</source>
        <translation>Неверный формат картинки HEIF</translation>
    </message>
    <message>
        <source>AVIF image is not valid</source>
        <translation>Неверный формат картинки AVIF</translation>
    </message>
    <message>
        <source>JPEG XL image is not valid</source>
        <translation>Неверный формат картинки JPEG XL</translation>
    </message>
    <message>
        <source>Colour profile damaged: not used</source>
        <translation>Цветовой профиль повреждён: не учтён</translation>
    </message>
    <message>
        <source>Colour profile unsuitable: not used</source>
        <translation>Цветовой профиль не подходит: не учтён</translation>
    </message>
</context>
<context>
    <name>tavrenel::app::FolderDialog</name>
    <message>
        <source>Choose Folder</source>
        <translation>Выбор папки</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>Новая папка</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>New folder (%1)</source>
        <translation>Новая папка (%1)</translation>
    </message>
    <message>
        <source>A folder cannot be made in %1.</source>
        <translation>Не удаётся создать папку в %1.</translation>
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
    <name>tavrenel::app::PlaceDialog</name>
    <message>
        <source>Place picture</source>
        <translation>Размещение картинки</translation>
    </message>
    <message>
        <source>1:1 top-left</source>
        <translation>1:1 слева сверху</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Вписать</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Заполнить</translation>
    </message>
    <message>
        <source>Turn left</source>
        <translation>Поворот влево</translation>
    </message>
    <message>
        <source>Turn right</source>
        <translation>Поворот вправо</translation>
    </message>
    <message>
        <source>As taken</source>
        <translation>Как снято</translation>
    </message>
    <message>
        <source>Screen pixels per picture pixel: 1 is 1:1, 0.25 shows four times as much of the picture</source>
        <translation>Пикселей экрана на пиксель картинки: 1 — это 1:1, 0,25 показывает вчетверо больше картинки</translation>
    </message>
    <message>
        <source>Drag the frame to move it, turn the wheel to scale it.
Arrow keys move it by one screen pixel, with Shift by ten.</source>
        <translation>Перетащите рамку, чтобы сдвинуть её; колесо мыши меняет масштаб.
Стрелки сдвигают её на пиксель экрана, с Shift — на десять.</translation>
    </message>
    <message>
        <source>Scale %1</source>
        <translation>Масштаб %1</translation>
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
    <name>tavrenel::app::SheetCommand</name>
    <message>
        <source>Export preview sheet</source>
        <translation>Экспорт листа предпросмотра</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Картинки PNG (*.png)</translation>
    </message>
</context>
<context>
    <name>tavrenel::app::TForm1</name>
    <message>
        <source>Save (backgrnd, soft, title)</source>
        <translation>Сохранить (backgrnd, soft, title)</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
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
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Editing</source>
        <translation>&amp;Правка</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Place picture…</source>
        <translation>Разместить картинку…</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>Handset colours (16-bit)</source>
        <translation>Цвета телефона (16 бит)</translation>
    </message>
    <message>
        <source>Zoom…</source>
        <translation>Увеличение…</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Дизеринг</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Ordered (8 × 8)</source>
        <translation>Упорядоченный (8 × 8)</translation>
    </message>
    <message>
        <source>Error diffusion</source>
        <translation>Рассеивание ошибки</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Отменить: %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Повторить: %1</translation>
    </message>
    <message>
        <source>JPEG Image File</source>
        <translation>Файл JPEG</translation>
    </message>
    <message>
        <source>Bitmaps</source>
        <translation>Точечные рисунки</translation>
    </message>
    <message>
        <source>PNG Image File</source>
        <translation>Файл PNG</translation>
    </message>
    <message>
        <source>GIF Image File</source>
        <translation>Файл GIF</translation>
    </message>
    <message>
        <source>WebP Image File</source>
        <translation>Файл WebP</translation>
    </message>
    <message>
        <source>TIFF Image File</source>
        <translation>Файл TIFF</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Tavrenel Edit projects</source>
        <translation>Проекты Tavrenel Edit</translation>
    </message>
    <message>
        <source>The project %1 has changes that are not saved. Save them?</source>
        <translation>В проекте %1 есть несохранённые изменения. Сохранить их?</translation>
    </message>
    <message>
        <source>Open project</source>
        <translation>Открыть проект</translation>
    </message>
    <message>
        <source>Save project as</source>
        <translation>Сохранить проект как</translation>
    </message>
    <message>
        <source>Open project…</source>
        <translation>Открыть проект…</translation>
    </message>
    <message>
        <source>Save project</source>
        <translation>Сохранить проект</translation>
    </message>
    <message>
        <source>Save project as…</source>
        <translation>Сохранить проект как…</translation>
    </message>
    <message>
        <source>Skins</source>
        <translation>Скины</translation>
    </message>
    <message>
        <source>Export preview sheet…</source>
        <translation>Экспорт листа предпросмотра…</translation>
    </message>
    <message>
        <source>Use the picture&apos;s colour profile</source>
        <translation>Использовать цветовой профиль картинки</translation>
    </message>
    <message>
        <source>HEIF Image File</source>
        <translation>Файл HEIF</translation>
    </message>
    <message>
        <source>AVIF Image File</source>
        <translation>Файл AVIF</translation>
    </message>
    <message>
        <source>Choose a background picture</source>
        <translation>Выбрать фоновую картинку</translation>
    </message>
    <message>
        <source>JPEG XL Image File</source>
        <translation>Файл JPEG XL</translation>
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
<context>
    <name>tavrenel::app::ZoomWindow</name>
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
        <source>Zoom</source>
        <translation>Увеличение</translation>
    </message>
    <message>
        <source>Scale:</source>
        <translation>Масштаб:</translation>
    </message>
    <message>
        <source>&amp;Side by side</source>
        <translation>&amp;Рядом</translation>
    </message>
    <message>
        <source>The 24-bit preview and what the handset shows, next to each other</source>
        <translation>24-битный просмотр и то, что покажет телефон, рядом</translation>
    </message>
    <message>
        <source>&amp;All patterns</source>
        <translation>&amp;Все схемы</translation>
    </message>
    <message>
        <source>%1 24-bit</source>
        <translation>%1, 24 бита</translation>
    </message>
    <message>
        <source>%1 16-bit</source>
        <translation>%1, 16 бит</translation>
    </message>
    <message>
        <source>Pattern %1</source>
        <translation>Схема %1</translation>
    </message>
    <message>
        <source>Point at a pixel to see what it is made of.</source>
        <translation>Наведите указатель на пиксель, чтобы узнать, из чего он состоит.</translation>
    </message>
    <message>
        <source>x %1, y %2 · %3 · source %4 · H %5 L %6 S %7 · adjusted %8 · RGB565 0x%9 · handset %10</source>
        <translation>x %1, y %2 · %3 · исходный %4 · H %5 L %6 S %7 · итог %8 · RGB565 0x%9 · телефон %10</translation>
    </message>
</context>
<context>
    <name>tavrenel::edit::Editor</name>
    <message>
        <source>Skin pattern</source>
        <translation>схема скина</translation>
    </message>
    <message>
        <source>Background picture</source>
        <translation>фоновая картинка</translation>
    </message>
    <message>
        <source>Placement</source>
        <translation>размещение</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Дизеринг</translation>
    </message>
    <message>
        <source>Title brightness</source>
        <translation>яркость заголовка</translation>
    </message>
    <message>
        <source>Backgrnd brightness</source>
        <translation>яркость фона</translation>
    </message>
    <message>
        <source>Soft brightness</source>
        <translation>яркость софт-клавиш</translation>
    </message>
    <message>
        <source>Colour profile</source>
        <translation>цветовой профиль</translation>
    </message>
</context>
</TS>
