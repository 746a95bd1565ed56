export { CodeEditor, type CodeEditorProps, warmEditor } from "./CodeEditor";
export {
  baseExtensions,
  EDITOR_FONT_SIZE,
  EDITOR_TAB_SIZE,
  type EditorLanguage,
  isDarkEditor,
  languageExtension,
  themeExtension,
  typingExtensions,
} from "./extensions";
export { PRINT_MARGIN_COLUMN, printMargin } from "./printMargin";
