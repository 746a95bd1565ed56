import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/components/ui/tabs";
import { JsonFormatTab, XmlFormatTab, YamlFormatTab } from "./format/FormatTab";

function FormatPage() {
  return (
    <Tabs defaultValue="text" className="p-10">
      <TabsList className="grid w-1/4 grid-cols-3">
        <TabsTrigger value="text">JSON</TabsTrigger>
        <TabsTrigger value="image">YAML</TabsTrigger>
        <TabsTrigger value="xml">XML</TabsTrigger>
      </TabsList>
      <TabsContent value="text">
        <JsonFormatTab />
      </TabsContent>
      <TabsContent value="image">
        <YamlFormatTab />
      </TabsContent>
      <TabsContent value="xml">
        <XmlFormatTab />
      </TabsContent>
    </Tabs>
  );
}

export default FormatPage;
export { warmFormatPage as warm } from "./format/FormatTab";
