import { ToolColumn } from "@/components/ToolColumn";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/components/ui/tabs";
import { Sm2Tab } from "@/pages/cipher/Sm2Tab";
import { Sm3Tab } from "@/pages/cipher/Sm3Tab";
import { Sm4Tab } from "@/pages/cipher/Sm4Tab";

function CipherPage() {
  return (
    <ToolColumn as={Tabs} defaultValue="sm2" className="p-10">
      <TabsList className="grid w-1/2 grid-cols-3">
        <TabsTrigger value="sm2">SM2</TabsTrigger>
        <TabsTrigger value="sm3">SM3</TabsTrigger>
        <TabsTrigger value="sm4">SM4</TabsTrigger>
      </TabsList>
      <TabsContent value="sm2" className="mt-5 min-h-0 flex-1">
        <Sm2Tab />
      </TabsContent>
      <TabsContent value="sm3" className="mt-5 min-h-0 flex-1">
        <Sm3Tab />
      </TabsContent>
      <TabsContent value="sm4" className="mt-5 min-h-0 flex-1">
        <Sm4Tab />
      </TabsContent>
    </ToolColumn>
  );
}

export default CipherPage;
